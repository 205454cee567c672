#pragma once
// What the terminal shows for the 80 x 25 screen, and the writer that brings a terminal from the
// frame it shows to the next one. Each cell is composed from the text layer over the graphics
// under it: a blank cell shows the graphics as an upper-half block in the colours of its upper
// and lower eight pixel rows; a glyph cell has the text colour over the graphics colour; a
// reverse cell the text colour as background. Full-width characters take two columns; one whose
// width the terminal may see otherwise is followed by explicit positioning so that columns never
// drift. Only changed cells are written, runs of cells after one cursor move, colours only when
// they change.
#include <array>
#include <cstdint>
#include <string>

#include "platform/text_vram.h"

struct Machine;

enum class ColourMode : uint8_t { truecolor, palette256, basic16 };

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

// The palette indices most pixels of each cell show: its upper and lower halves and the whole
// cell. Worked out again only for the cells whose pixels changed (the planes' dirty rectangle and
// the arrow pointer's box), since a pass over all 256 000 pixels every second would be the whole
// cost of an idle menu.
struct CellShades {
  bool arrow_drawn = false;
  int arrow_x = 0, arrow_y = 0;
  bool valid = false;
  std::array<uint8_t, kTextCells> upper{}, lower{}, whole{};
};

struct TermFrame {
  std::array<TermCell, kTextCells> cells{};
  CellShades shades;
  bool cursor_visible = false;
  int cursor_column = 1, cursor_row = 1;  // absolute, 1-based
  int cursor_shape = 1;                   // 1 block, 2 underline
};

// Composes the frame of the machine's screen; takes the graphics planes' dirty rectangle.
void compose_terminal_frame(Machine& machine, TermFrame* frame);

// True when the terminal surely gives ch two columns; other characters in a full-width cell
// pair are written with explicit positioning.
bool surely_wide(char32_t ch);

class TerminalWriter {
 public:
  explicit TerminalWriter(ColourMode mode = ColourMode::truecolor) : mode_(mode) {}

  // Appends to out what brings the terminal from the last frame written to this one (nothing
  // when they are equal). The screen is drawn from the terminal's top left corner.
  void update(const TermFrame& frame, std::string* out);
  // Forgets what the terminal shows: the next update repaints everything (after a resize, a
  // suspend or a child program).
  void invalidate() { valid_ = false; }

 private:
  void move_to(int column, int row, std::string* out);
  void set_colours(const TermCell& c, std::string* out);
  void colour(bool background, uint32_t rgb, std::string* out) const;

  ColourMode mode_;
  bool valid_ = false;
  TermFrame shown_;
  // What the terminal is known to be at; -1 = unknown.
  int cursor_column_ = -1, cursor_row_ = -1;
  bool colours_known_ = false;
  uint32_t fg_ = 0, bg_ = 0;
  uint8_t attrs_ = 0;
  int cursor_state_ = -1;  // shown cursor: 0 hidden, else shape
};
