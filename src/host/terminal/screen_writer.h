#pragma once
// What the terminal shows for the 80 x 25 screen, and the writer that brings a terminal from the
// frame it shows to the next one. Each cell is composed from the text layer over the graphics
// under it: a blank cell shows the graphics as the cell mosaic makes them (a blank on their one
// colour, a half block, or Braille dots for finer detail); a glyph cell has the text colour over
// the graphics colour; a reverse cell the text colour as background. Full-width characters take
// two columns. A character whose width the terminal may see otherwise (East Asian "ambiguous":
// block elements, Greek, box drawing, "○", "※" ...) is followed by explicit positioning so that
// columns never drift. Only changed cells are written, runs of cells after one cursor move, and
// of a colour only the part that changed.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "host/terminal/cell_mosaic.h"
#include "host/terminal/terminal_bytes.h"
#include "host/terminal/terminal_capabilities.h"
#include "host/terminal/terminal_colours.h"
#include "platform/text_vram.h"

struct Machine;

// A box of cells, 1-based, both corners included.
struct CellBox {
  int column1 = 1, row1 = 1, column2 = 1, row2 = 1;
  bool contains(int column, int row) const {
    return column >= column1 && column <= column2 && row >= row1 && row <= row2;
  }
  bool operator==(const CellBox&) const = default;
};

struct TermCell {
  char32_t ch = U' ';
  uint32_t fg = 0, bg = 0;  // 0xRRGGBB
  uint8_t flags = 0;
  bool operator==(const TermCell&) const = default;
};

// TermCell flags.
constexpr uint8_t kCellBlink = 0x01;
constexpr uint8_t kCellUnderline = 0x02;
constexpr uint8_t kCellWide = 0x04;          // takes this column and the next
constexpr uint8_t kCellContinuation = 0x08;  // the second column of a wide cell: not written itself
constexpr uint8_t kCellGraphicsFg = 0x10;    // the foreground is a graphics colour (mosaic, reverse text)
constexpr uint8_t kCellReverse = 0x20;       // reverse video (monochrome terminals only)

// The look of the graphics under each cell: the mosaic of a blank and the palette index most
// pixels of the cell show (under a glyph). Worked out again only for the cells whose pixels
// changed (the planes' dirty rectangle and the arrow pointer's box), since a pass over all
// 256 000 pixels every second would be the whole cost of an idle menu.
struct CellShades {
  bool arrow_drawn = false;
  int arrow_x = 0, arrow_y = 0;
  bool valid = false;
  std::array<uint32_t, 16> palette{};  // the looks were made for it
  ColourDistances distances;
  std::array<uint8_t, 16> canonical{};  // of each palette entry the first entry of its colour
  std::array<CellMosaic, kTextCells> mosaic{};
  std::array<uint8_t, kTextCells> whole{};
};

// Bit r of a set of rows stands for row r + 1.
constexpr uint32_t kAllTextRows = (uint32_t{1} << kTextRows) - 1;

struct TermFrame {
  std::array<TermCell, kTextCells> cells{};
  CellShades shades;
  // Each composition counts on and composes only the rows that can look different from the last
  // one: rows whose text cells changed, rows that changed graphics touch, and every row when the
  // palette changed. The others keep their cells.
  uint64_t composition = 0;
  uint32_t composed_rows = 0;  // the rows the last composition made anew
  struct Sources {
    bool valid = false;
    std::array<uint16_t, kTextCells> code{};
    std::array<uint8_t, kTextCells> attr{};
    std::array<uint32_t, 16> palette{};
  } sources;  // what the last composition was made of
  bool cursor_visible = false;
  int cursor_column = 1, cursor_row = 1;  // of the 80 x 25 screen, 1-based
  int cursor_shape = 1;                   // 1 block, 2 underline
};

// Composes the frame of the machine's screen; takes the graphics planes' dirty rectangles.
void compose_terminal_frame(Machine& machine, TermFrame* frame);

// True when every terminal gives ch two columns; other characters in a full-width cell pair
// are written with explicit positioning.
bool surely_wide(char32_t ch);
// True when every terminal gives ch one column (ASCII, half-width katakana, Braille, the right
// half block and the quadrants); after any
// other character in a single cell the next one is positioned explicitly.
bool surely_narrow(char32_t ch);

class TerminalWriter {
 public:
  explicit TerminalWriter(ColourMode mode = ColourMode::truecolor, TerminalCapabilities caps = {})
      : mode_(mode), caps_(std::move(caps)) {}

  // The terminal's size: a larger terminal shows the screen centred, the margin in the colour
  // of the screen's edge. A change repaints everything.
  void set_terminal_size(int columns, int rows);
  // Where the screen's first column and row are on the terminal (0 at 80 x 25).
  int column_offset() const { return column_offset_; }
  int row_offset() const { return row_offset_; }

  // Appends to out what brings the terminal from the last frame written to this one (nothing
  // when they are equal).
  void update(const TermFrame& frame, std::string* out);
  // The palette the terminal shows its 16 colours in (the VGA text mode's until told): the
  // colours of 16 and 8 are chosen against it. A change repaints everything.
  void set_palette(const TerminalPalette& palette);
  // Whether a terminal of 16 colours has the bright backgrounds (100-107) too; the Linux
  // console has not.
  void set_bright_backgrounds(bool bright);
  // Whether the terminal gives the East Asian "ambiguous" characters two columns (as a terminal
  // set up for CJK text does). Then the mosaics avoid them: the block elements and box-drawing
  // lines would be lost under the cell after them. A change repaints everything.
  void set_ambiguous_wide(bool wide);
  // The cells a picture covers (none: no picture): they are written as blanks of their
  // background, the picture is drawn over them. A change repaints everything.
  void set_picture_box(std::optional<CellBox> box);
  // True when the last update painted everything (a picture drawn over the cells must be drawn
  // again).
  bool repainted_all() const { return repainted_all_; }
  // Forgets where the terminal's cursor is and how it looks (something else moved it).
  void forget_cursor() { cursor_column_ = cursor_row_ = -1, cursor_state_ = -1; }
  // Forgets what the terminal shows: the next update repaints everything (after a resize, a
  // suspend or a child program).
  void invalidate() { valid_ = false; }

 private:
  struct Pen {
    ColourCode fg = kNoColour, bg = kNoColour;
    uint8_t attrs = 0;
  };

  // Cell i as the terminal is given it (-1: a cell of the margin).
  TermCell shown_form(int i, const TermCell& c) const;
  void plan_colours(const TermFrame& frame, uint32_t rows);
  Pen pen_of(const TermCell& c, bool mosaic) const;
  void paint_margin(const TermFrame& frame, TerminalBytes* out);
  // move_to and set_pen write nothing where the terminal is there already (most cells): that
  // test is kept short; the writing is in write_move and write_pen.
  void move_to(int column, int row, TerminalBytes* out) {
    if (column != cursor_column_ || row != cursor_row_) write_move(column, row, out);
  }
  void write_move(int column, int row, TerminalBytes* out);
  void set_pen(const TermCell& c, TerminalBytes* out);
  void remember_pen(const TermCell& c, bool mosaic);
  // Writes what changes the terminal's pen to want (all of it while the pen is unknown).
  void write_pen(const Pen& want, bool fg_seen, TerminalBytes* out);

  ColourMode mode_;
  TerminalCapabilities caps_;  // the cursor's visibility and shape, column moves
  bool ambiguous_wide_ = false;
  std::optional<CellBox> picture_box_;
  bool repainted_all_ = false;
  bool bright_backgrounds_ = false;
  ColourShare share_;
  bool valid_ = false;
  std::array<TermCell, kTextCells> shown_{};
  int columns_ = kTextColumns, rows_ = kTextRows;
  int column_offset_ = 0, row_offset_ = 0;
  bool margin_known_ = false;
  uint32_t margin_ = 0;
  // What the terminal is known to be at; -1 = unknown.
  int cursor_column_ = -1, cursor_row_ = -1;
  bool pen_known_ = false;
  Pen pen_;
  // The pen of the cell last asked for: a run of cells in one colour asks again and again.
  struct PenMemo {
    bool known = false;
    uint32_t fg = 0, bg = 0;
    uint8_t flags = 0;
    bool mosaic = false;
    Pen pen;
  };
  PenMemo memo_;
  int cursor_state_ = -1;  // shown cursor: 0 hidden, else shape
  // The frame and composition last written: the next composition of the same frame changed only
  // its composed rows.
  const TermFrame* last_frame_ = nullptr;
  uint64_t last_composition_ = 0;
};
