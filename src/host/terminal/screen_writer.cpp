#include "host/terminal/screen_writer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "host/encoding.h"
#include "host/pixel/compositor.h"
#include "host/terminal/decimal.h"
#include "platform/machine.h"

namespace {

constexpr uint8_t kPenBlink = 0x01, kPenUnderline = 0x02, kPenReverse = 0x04;

uint32_t pack(const Rgb8& c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

// The box of the program's arrow pointer, taken once for a whole shading.
struct ArrowBox {
  bool drawn;
  int x, y;
  explicit ArrowBox(const MouseDriver& mouse)
      : drawn(mouse.arrow_drawn), x(mouse.arrow_x), y(mouse.arrow_y) {}
  // True when it covers some of the pixels of the cell at x0, y0.
  bool covers(int x0, int y0) const {
    return drawn && x0 < x + MouseDriver::kArrowWidth && x0 + kCellPixelWidth > x &&
           y0 < y + MouseDriver::kArrowHeight && y0 + kCellPixelHeight > y;
  }
};

// The palette indices of a cell's 8 x 16 pixels. The program's arrow pointer is not shown in a
// terminal (the terminal has its own): inside it the pixels it covers count.
void cell_pixels(const GraphicsPlanes& g, const MouseDriver& mouse, int x0, int y0,
                 uint8_t (&px)[kCellPixelWidth * kCellPixelHeight]) {
  static_assert(kCellPixelWidth == 8);
  for (int y = 0; y < kCellPixelHeight; ++y) {
    uint64_t eight;
    std::memcpy(&eight, &g.pixel[static_cast<std::size_t>(y0 + y) * kGraphicsWidth + x0], sizeof eight);
    eight &= 0x0F0F0F0F0F0F0F0Full;
    std::memcpy(&px[y * kCellPixelWidth], &eight, sizeof eight);
  }
  if (!ArrowBox(mouse).covers(x0, y0)) return;
  const int left = std::max(x0, mouse.arrow_x),
            right = std::min(x0 + kCellPixelWidth, mouse.arrow_x + MouseDriver::kArrowWidth);
  const int top = std::max(y0, mouse.arrow_y),
            bottom = std::min(y0 + kCellPixelHeight, mouse.arrow_y + MouseDriver::kArrowHeight);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      px[(y - y0) * kCellPixelWidth + (x - x0)] =
          mouse.arrow_under[(y - mouse.arrow_y) * MouseDriver::kArrowWidth + (x - mouse.arrow_x)] & 15;
}

// Which cells of a text row the planes show in one palette index (most of a screen is such
// cells): one[col], and value[col] the index. Read a line of pixels after the other, in the order
// the planes are stored, eight pixels at a time, always the whole row (plain loops of one length).
void one_value_cells(const GraphicsPlanes& g, int row, bool (&one)[kTextColumns],
                     uint8_t (&value)[kTextColumns]) {
  static_assert(kCellPixelWidth == 8 && kTextColumns * kCellPixelWidth == kGraphicsWidth);
  constexpr uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0Full;
  const uint8_t* top = &g.pixel[static_cast<std::size_t>(row) * kCellPixelHeight * kGraphicsWidth];
  uint64_t want[kTextColumns], differ[kTextColumns] = {};
  for (int col = 0; col < kTextColumns; ++col) want[col] = (top[col * 8] & 15) * 0x0101010101010101ull;
  for (int y = 0; y < kCellPixelHeight; ++y) {
    const uint8_t* line = top + static_cast<std::size_t>(y) * kGraphicsWidth;
    // A line like the one above it changes nothing (most lines of a panel are).
    if (y > 0 && std::memcmp(line, line - kGraphicsWidth, kGraphicsWidth) == 0) continue;
    for (int col = 0; col < kTextColumns; ++col) {
      uint64_t eight;
      std::memcpy(&eight, line + col * kCellPixelWidth, sizeof eight);
      differ[col] |= (eight & kLowNibbles) ^ want[col];
    }
  }
  for (int col = 0; col < kTextColumns; ++col) {
    one[col] = differ[col] == 0;
    value[col] = static_cast<uint8_t>(want[col] & 15);
  }
}

// True when the planes show the cell at x0, y0 as the one on its left, pixel for pixel.
bool same_as_left(const GraphicsPlanes& g, int x0, int y0) {
  const uint8_t* p = &g.pixel[static_cast<std::size_t>(y0) * kGraphicsWidth + x0];
  for (int y = 0; y < kCellPixelHeight; ++y, p += kGraphicsWidth) {
    uint64_t here, left;
    std::memcpy(&here, p, sizeof here);
    std::memcpy(&left, p - kCellPixelWidth, sizeof left);
    if (here != left) return false;
  }
  return true;
}

// True when all of a cell's pixels have one value (compared eight at a time).
bool one_value(const uint8_t (&px)[kCellPixelWidth * kCellPixelHeight]) {
  static_assert(sizeof px % 8 == 0);
  const uint64_t want = px[0] * 0x0101010101010101ull;
  uint64_t differ = 0;
  for (std::size_t k = 0; k < sizeof px; k += 8) {
    uint64_t eight;
    std::memcpy(&eight, px + k, sizeof eight);
    differ |= eight ^ want;
  }
  return differ == 0;
}

std::size_t picture_hash(const uint8_t (&px)[kCellPixelWidth * kCellPixelHeight]) {
  // The rows folded together, each turned by its own amount; the slot comes from the high bits
  // of a last multiplication, in which every pixel counts.
  uint64_t h = 0;
  for (int y = 0; y < kCellPixelHeight; ++y) {
    uint64_t eight;
    std::memcpy(&eight, px + y * kCellPixelWidth, sizeof eight);
    h ^= std::rotl(eight, 3 * y);
  }
  h = (h ^ (h >> 29)) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h >> 40);
}

// The look of a cell picture: its mosaic and the palette index most of its pixels have.
struct CellLook {
  CellMosaic mosaic;
  uint8_t whole = 0;
};

// The looks of the cell pictures one shading has met (patterns, shadows and frames repeat over
// the screen: each picture is described once). A table of slots, looked up by the picture's hash
// in a slot and the few after it, numbers the entries; the entries are filled in the order the
// pictures come, so that a shading touches only as much memory as it has pictures (the hundred
// or so of a whole screen).
class CellCache {
 public:
  explicit CellCache(const ColourDistances& distances) : distances_(distances) {}
  CellLook look(const uint8_t (&px)[kCellPixelWidth * kCellPixelHeight]) {
    const std::size_t home = picture_hash(px);
    for (std::size_t k = 0; k < kProbes; ++k) {
      uint8_t& slot = slot_[(home + k) % kSlots];
      if (slot == 0) {
        if (count_ == kEntries) break;
        std::memcpy(px_[count_], px, sizeof px);
        look_[count_].mosaic = classify_cell(px, &look_[count_].whole, &distances_);
        slot = static_cast<uint8_t>(++count_);
        return look_[count_ - 1];
      }
      if (std::memcmp(px, px_[slot - 1], sizeof px) == 0) return look_[slot - 1];
    }
    // No room near its slot: described without being kept.
    CellLook fresh;
    fresh.mosaic = classify_cell(px, &fresh.whole, &distances_);
    return fresh;
  }

 private:
  static constexpr std::size_t kSlots = 256, kProbes = 4, kEntries = 255;
  const ColourDistances& distances_;
  std::array<uint8_t, kSlots> slot_{};  // an entry's number + 1; 0 for none
  std::size_t count_ = 0;
  uint8_t px_[kEntries][kCellPixelWidth * kCellPixelHeight];  // written before it is read
  CellLook look_[kEntries];
};

void shade_cells(const GraphicsPlanes& g, const MouseDriver& mouse, int x1, int y1, int x2, int y2,
                 CellShades* shades) {
  x1 = std::max(x1, 0), y1 = std::max(y1, 0);
  x2 = std::min(x2, kGraphicsWidth - 1), y2 = std::min(y2, kGraphicsHeight - 1);
  uint8_t px[kCellPixelWidth * kCellPixelHeight];
  std::unique_ptr<CellCache> cache;  // made at the first cell of more than one colour
  const ArrowBox arrow_box(mouse);
  const int col1 = x1 / kCellPixelWidth, col2 = x2 / kCellPixelWidth;
  for (int row = y1 / kCellPixelHeight; row <= y2 / kCellPixelHeight; ++row) {
    bool one[kTextColumns];
    uint8_t value[kTextColumns];
    one_value_cells(g, row, one, value);
    for (int col = col1; col <= col2; ++col) {
      const int i = row * kTextColumns + col;
      const int x0 = col * kCellPixelWidth, y0 = row * kCellPixelHeight;
      // Most cells are one colour (what the first frame is made of): nothing to count.
      const bool arrow = arrow_box.covers(x0, y0);
      if (!arrow && one[col]) {
        shades->mosaic[i] = CellMosaic{MosaicKind::blank, 0, value[col], 0};
        shades->whole[i] = value[col];
        continue;
      }
      // A picture like the one on its left (along a frame, a shadow, a pattern) looks the same.
      if (!arrow && col > col1 && !one[col - 1] && !arrow_box.covers(x0 - kCellPixelWidth, y0) &&
          same_as_left(g, x0, y0)) {
        shades->mosaic[i] = shades->mosaic[i - 1];
        shades->whole[i] = shades->whole[i - 1];
        continue;
      }
      cell_pixels(g, mouse, x0, y0, px);
      // Palette entries of one colour are one colour to the eye.
      for (uint8_t& p : px) p = shades->canonical[p];
      if (arrow && one_value(px)) {
        shades->mosaic[i] = CellMosaic{MosaicKind::blank, 0, px[0], 0};
        shades->whole[i] = px[0];
        continue;
      }
      if (!cache) cache = std::make_unique<CellCache>(shades->distances);
      const CellLook look = cache->look(px);
      shades->mosaic[i] = look.mosaic;
      shades->whole[i] = look.whole;
    }
  }
}

// The rows from pixel row y1 to y2.
uint32_t rows_of(int y1, int y2) {
  y1 = std::clamp(y1, 0, kGraphicsHeight - 1) / kCellPixelHeight;
  y2 = std::clamp(y2, 0, kGraphicsHeight - 1) / kCellPixelHeight;
  return (kAllTextRows >> (kTextRows - 1 - y2)) & ~((uint32_t{1} << y1) - 1);
}

// Shades the cells under the changed pixels; returns the rows it looked at.
uint32_t update_shades(GraphicsPlanes& g, const MouseDriver& mouse, const uint32_t (&pal)[16],
                       CellShades* shades) {
  // The looks weigh the palette's colours: a new palette is a new look of every cell.
  if (shades->valid && std::memcmp(pal, shades->palette.data(), sizeof pal) != 0) shades->valid = false;
  if (!shades->valid) {
    g.mark_all_dirty();
    std::memcpy(shades->palette.data(), pal, sizeof pal);
    shades->distances = colour_distances(pal);
    for (int i = 0; i < 16; ++i) {
      int first = 0;
      while (pal[first] != pal[i]) ++first;
      shades->canonical[i] = static_cast<uint8_t>(first);
    }
  }
  const bool arrow_moved = shades->arrow_drawn != mouse.arrow_drawn || shades->arrow_x != mouse.arrow_x ||
                           shades->arrow_y != mouse.arrow_y;
  uint32_t rows = 0;
  for (int i = 0; i < g.dirty_count; ++i) {
    shade_cells(g, mouse, g.dirty[i].x1, g.dirty[i].y1, g.dirty[i].x2, g.dirty[i].y2, shades);
    rows |= rows_of(g.dirty[i].y1, g.dirty[i].y2);
  }
  if (arrow_moved) {
    // Both the box it left and the box it covers now.
    for (const auto& [drawn, x, y] : {std::tuple{shades->arrow_drawn, shades->arrow_x, shades->arrow_y},
                                      std::tuple{mouse.arrow_drawn, mouse.arrow_x, mouse.arrow_y}})
      if (drawn) {
        shade_cells(g, mouse, x, y, x + MouseDriver::kArrowWidth - 1, y + MouseDriver::kArrowHeight - 1,
                    shades);
        rows |= rows_of(y, y + MouseDriver::kArrowHeight - 1);
      }
  }
  g.clear_dirty();
  shades->arrow_drawn = mouse.arrow_drawn;
  shades->arrow_x = mouse.arrow_x;
  shades->arrow_y = mouse.arrow_y;
  shades->valid = true;
  return rows;
}

// The rows whose text cells differ from what the last composition was made of (all of them, and
// every row, when the palette differs); the sources are brought up to date.
uint32_t changed_text_rows(const TextVram& t, const uint32_t (&pal)[16], TermFrame::Sources* sources) {
  uint32_t rows = 0;
  if (!sources->valid || std::memcmp(pal, sources->palette.data(), sizeof pal) != 0) {
    rows = kAllTextRows;
    std::memcpy(sources->palette.data(), pal, sizeof pal);
  }
  for (int row = 0; row < kTextRows; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * kTextColumns;
    if (sources->valid &&
        std::memcmp(&t.code[at], &sources->code[at], kTextColumns * sizeof t.code[0]) == 0 &&
        std::memcmp(&t.attr[at], &sources->attr[at], kTextColumns * sizeof t.attr[0]) == 0)
      continue;
    rows |= uint32_t{1} << row;
    std::memcpy(&sources->code[at], &t.code[at], kTextColumns * sizeof t.code[0]);
    std::memcpy(&sources->attr[at], &t.attr[at], kTextColumns * sizeof t.attr[0]);
  }
  sources->valid = true;
  return rows;
}

// The cell of graphics only. A split is drawn with the block element whose edge is the split:
// a thin part (a frame line) as the one-eighth block of its edge in the line's colour, halves
// and shadows as the block of the left or lower part. Of a half or quadrant pattern and its
// inverse (colours swapped) the narrow one is taken (the upper and lower half blocks are both
// ambiguous): then the one whose background is the colour of the cell on its left (one colour
// change less along a shadow or an edge), else the one with fewer quarters set.
TermCell mosaic_cell(const CellMosaic& m, const uint32_t (&pal)[16], std::optional<uint32_t> left_bg) {
  const uint32_t fg = pal[m.fg], bg = pal[m.bg];
  if (fg == bg) return TermCell{U' ', bg, bg, 0};
  switch (m.kind) {
    case MosaicKind::blank:
      return TermCell{U' ', bg, bg, 0};
    case MosaicKind::braille:
      if (m.pattern == 0) return TermCell{U' ', bg, bg, 0};
      return TermCell{braille_char(m.pattern), fg, bg, kCellGraphicsFg};
    case MosaicKind::line:
      return TermCell{m.pattern == kLineAcross ? U'─' : U'│', fg, bg, kCellGraphicsFg};
    case MosaicKind::split: {
      const int eighths = m.pattern & 7;
      if (m.pattern & kSplitColumns) {
        // fg the left part, bg the right one.
        if (eighths == 4) return TermCell{U'▐', bg, fg, kCellGraphicsFg};
        if (eighths == 7) return TermCell{U'▕', bg, fg, kCellGraphicsFg};
        return TermCell{static_cast<char32_t>(0x2590 - eighths), fg, bg, kCellGraphicsFg};
      }
      // fg the upper part, bg the lower one.
      if (eighths == 1) return TermCell{U'▔', fg, bg, kCellGraphicsFg};
      if (eighths == 4) {
        const bool upper = !(left_bg && *left_bg == fg);
        return upper ? TermCell{U'▀', fg, bg, kCellGraphicsFg} : TermCell{U'▄', bg, fg, kCellGraphicsFg};
      }
      return TermCell{static_cast<char32_t>(0x2580 + 8 - eighths), bg, fg, kCellGraphicsFg};
    }
    case MosaicKind::quadrants:
      break;
  }
  const uint8_t pattern = m.pattern & 15, inverse = ~m.pattern & 15;
  if (pattern == 0) return TermCell{U' ', bg, bg, 0};
  if (pattern == 15) return TermCell{U' ', fg, fg, 0};
  const bool narrow = surely_narrow(quadrant_char(pattern)),
             inverse_narrow = surely_narrow(quadrant_char(inverse));
  bool swap = false;
  if (narrow != inverse_narrow) {
    swap = inverse_narrow;
  } else if (left_bg && (*left_bg == fg) != (*left_bg == bg)) {
    swap = *left_bg == fg;
  } else {
    swap = std::popcount(inverse) < std::popcount(pattern);
  }
  return swap ? TermCell{quadrant_char(inverse), bg, fg, kCellGraphicsFg}
              : TermCell{quadrant_char(pattern), fg, bg, kCellGraphicsFg};
}

// Most cells of graphics are blanks on one colour.
TermCell graphics_cell(const CellMosaic& m, const uint32_t (&pal)[16], std::optional<uint32_t> left_bg) {
  if (m.kind == MosaicKind::blank) return TermCell{U' ', pal[m.bg], pal[m.bg], 0};
  return mosaic_cell(m, pal, left_bg);
}

void add_area(std::vector<std::pair<uint32_t, int>>* areas, uint32_t rgb, int n) {
  for (auto& [c, count] : *areas)
    if (c == rgb) {
      count += n;
      return;
    }
  areas->emplace_back(rgb, n);
}

// A cell of graphics (block elements or Braille dots in two graphics colours), as against a
// reverse text, whose letters are in a graphics colour too.
bool is_mosaic(const TermCell& c) {
  return (c.flags & kCellGraphicsFg) && ((c.ch >= 0x2500 && c.ch <= 0x259F) || (c.ch >= 0x2800 && c.ch <= 0x28FF));
}

std::pair<uint32_t, uint32_t> ordered(uint32_t a, uint32_t b) {
  return a < b ? std::pair{a, b} : std::pair{b, a};
}

void put_char(char32_t ch, TerminalBytes* out) {
  char utf8[4] = {};
  if (ch < 0x80) {
    utf8[0] = static_cast<char>(ch);
    out->put_from(utf8, 1);
    return;
  }
  out->put_from(utf8, encode_utf8(ch, utf8));
}

// ASCII, most of a screen, is surely narrow without a look at the tables.
bool narrow_character(char32_t ch) { return (ch >= 0x20 && ch <= 0x7E) || surely_narrow(ch); }

template <typename T>
void sort_unique(std::vector<T>* v) {
  std::sort(v->begin(), v->end());
  v->erase(std::unique(v->begin(), v->end()), v->end());
}

}  // namespace

bool surely_wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool surely_narrow(char32_t c) {
  return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0x2800 && c <= 0x28FF) ||
         c == 0x2590 || (c >= 0x2596 && c <= 0x259F);
}

void compose_terminal_frame(Machine& m, TermFrame* frame) {
  const GraphicsPlanes& g = m.graphics;
  uint32_t pal[16];
  for (int i = 0; i < 16; ++i) pal[i] = g.shown ? pack(palette_rgb(g.palette[i])) : 0;
  uint32_t text_rgb[8];
  for (int i = 0; i < 8; ++i) text_rgb[i] = pack(text_colour_rgb(i));
  const TextVram& t = m.text;
  uint32_t rows = update_shades(m.graphics, m.mouse, pal, &frame->shades);
  rows |= changed_text_rows(t, pal, &frame->sources);
  frame->composed_rows = rows;
  ++frame->composition;
  const CellShades& shade = frame->shades;
  // The cell made last, the left neighbour of the next: a copy, since reading it back from the
  // frame just after writing it would wait for the write.
  TermCell left{};
  const auto put = [&](int i, const TermCell& cell) {
    frame->cells[i] = cell;
    left = cell;
  };
  for (int i = 0; i < kTextCells; ++i) {
    const int col = i % kTextColumns;
    if (col == 0 && !(rows >> (i / kTextColumns) & 1)) {
      i += kTextColumns - 1;  // a row that looks as it did
      continue;
    }
    const uint16_t code = t.code[i];
    const uint8_t a = t.attr[i];
    char32_t ch = U' ';
    uint8_t flags = 0;
    if (code >= 0x20 && code < 0x7F) {
      ch = code;  // ASCII, most of a screen
    } else {
      const CellKind kind = cell_kind(code);
      if (kind == CellKind::wide_right && col > 0 && t.code[i - 1] == (code & 0x7FFF) &&
          (left.flags & kCellWide)) {
        put(i, TermCell{U' ', left.fg, left.bg, kCellContinuation});
        continue;
      }
      if (kind == CellKind::single || kind == CellKind::half_glyph) {
        ch = cell_to_unicode(code);
      } else if (kind == CellKind::wide_left && col + 1 < kTextColumns && t.code[i + 1] == (code | 0x8000)) {
        ch = cell_to_unicode(code);
        flags |= kCellWide;
      }
    }
    if (ch == 0x3000) ch = U' ';  // a full-width blank is a blank of two cells
    if (!(a & kAttrVisible)) ch = U' ', flags &= kCellWide;
    const bool reverse = (a & kAttrVisible) && (a & kAttrReverse);
    const uint32_t text = text_rgb[attr_colour(a)];
    if (ch == U' ' && !reverse && !(a & kAttrUnderline && a & kAttrVisible)) {
      // The graphics show through. A blank full-width cell pair becomes two such cells.
      put(i, graphics_cell(shade.mosaic[i], pal, col > 0 ? std::optional(left.bg) : std::nullopt));
      if (flags & kCellWide) {
        ++i;
        put(i, graphics_cell(shade.mosaic[i], pal, left.bg));
      }
      continue;
    }
    const uint32_t under = pal[shade.whole[i]];
    if (a & kAttrBlink) flags |= kCellBlink;
    if (a & kAttrUnderline) flags |= kCellUnderline;
    if (ch == U' ' && !(flags & kCellUnderline)) {
      // A reverse blank is a cell of the text colour.
      put(i, TermCell{U' ', text, text, static_cast<uint8_t>(flags & (kCellWide | kCellBlink))});
      continue;
    }
    put(i, reverse ? TermCell{ch, under, text, static_cast<uint8_t>(flags | kCellGraphicsFg)}
                   : TermCell{ch, text, under, flags});
  }
  const ConsoleState& con = m.console;
  frame->cursor_visible = con.cursor_visible && con.cursor_shape != 0;
  frame->cursor_column = con.left + con.cursor_column - 1;
  frame->cursor_row = con.top + con.cursor_row - 1;
  if (frame->cursor_column < 1 || frame->cursor_column > kTextColumns || frame->cursor_row < 1 ||
      frame->cursor_row > kTextRows)
    frame->cursor_visible = false;
  frame->cursor_shape = con.cursor_shape == 2 ? 2 : 1;
}

void TerminalWriter::set_terminal_size(int columns, int rows) {
  columns = std::max(columns, kTextColumns), rows = std::max(rows, kTextRows);
  if (columns == columns_ && rows == rows_) return;
  columns_ = columns, rows_ = rows;
  column_offset_ = (columns - kTextColumns) / 2;
  row_offset_ = (rows - kTextRows) / 2;
  valid_ = false;
}

namespace {

// A mosaic cell in characters that every terminal gives one column, for a terminal that draws
// the ambiguous block elements and box-drawing lines two columns wide: there they would be lost
// under their right neighbour. Thin lines become a row or column of dots along the same edge,
// upright halves and shadows the narrow right half, the others a whole cell of the darker
// colour (a shadow stays a shadow, only higher).
TermCell narrow_stand_in(const TermCell& c) {
  const auto cell = [&](char32_t ch, uint32_t fg, uint32_t bg) {
    return TermCell{ch, fg, bg, static_cast<uint8_t>(c.flags | kCellGraphicsFg)};
  };
  const auto solid = [&](uint32_t colour) {
    return TermCell{U' ', colour, colour, static_cast<uint8_t>(c.flags & ~kCellGraphicsFg)};
  };
  const uint32_t darker = luma(c.fg) <= luma(c.bg) ? c.fg : c.bg;
  switch (c.ch) {
    case U'▔':
      return cell(braille_char(0x09), c.fg, c.bg);
    case U'▁':
    case U'▂':
      return cell(braille_char(0xC0), c.fg, c.bg);
    case U'▃':
    case U'▀':
    case U'▄':
    case U'▅':
      return solid(darker);
    case U'▆':
    case U'▇':
      return cell(braille_char(0x09), c.bg, c.fg);
    case U'▏':
      return cell(braille_char(0x47), c.fg, c.bg);
    case U'▕':
      return cell(braille_char(0xB8), c.fg, c.bg);
    case U'▉':
      return cell(braille_char(0xB8), c.bg, c.fg);
    case U'▎':
    case U'▍':
    case U'▌':
    case U'▋':
    case U'▊':
      return cell(U'▐', c.bg, c.fg);
    case U'─':
      return cell(braille_char(0x12), c.fg, c.bg);
    case U'│':
      return cell(braille_char(0x47), c.fg, c.bg);
    default:
      return c;
  }
}

}  // namespace

TermCell TerminalWriter::shown_form(int i, const TermCell& c) const {
  if (i >= 0 && picture_box_ && picture_box_->contains(i % kTextColumns + 1, i / kTextColumns + 1))
    return TermCell{U' ', c.bg, c.bg, 0};
  if (mode_ != ColourMode::monochrome) {
    if (ambiguous_wide_ && is_mosaic(c) && !surely_narrow(c.ch)) return narrow_stand_in(c);
    return c;
  }
  const TermCell n = ambiguous_wide_ && is_mosaic(c) && !surely_narrow(c.ch) ? narrow_stand_in(c) : c;
  // Dark and light only: a light background by reverse video. A mosaic between two colours of
  // one kind shows its lighter part light, so that the edges of boxes and their shadows stay
  // visible where both sides are dark (a dialog over a panel).
  const bool light_bg = is_light(n.bg);
  TermCell s{n.ch, 0, 0, static_cast<uint8_t>(n.flags & ~kCellGraphicsFg)};
  bool reverse = light_bg;
  const bool mosaic = is_mosaic(n) && !(n.flags & kCellContinuation);
  if (mosaic && is_light(n.fg) == light_bg) {
    if (n.fg == n.bg) s.ch = U' ';
    reverse = luma(n.bg) > luma(n.fg);
  }
  if (reverse) s.flags |= kCellReverse;
  return s;
}

void TerminalWriter::plan_colours(const TermFrame& frame, uint32_t rows) {
  if (mode_ != ColourMode::ansi16 && mode_ != ColourMode::ansi8) return;
  if (valid_) {
    // What each second changes (the clock's digits and hands) keeps the colours of its cells:
    // then the share-out has nothing new to serve.
    bool same_colours = true;
    for (int i = 0; i < kTextCells && same_colours; ++i) {
      if (!(rows >> (i / kTextColumns) & 1)) {
        i += kTextColumns - 1;
        continue;
      }
      const TermCell &now = frame.cells[i], &before = shown_[i];
      same_colours = now.fg == before.fg && now.bg == before.bg && now.flags == before.flags;
    }
    if (same_colours) return;
  }
  std::vector<std::pair<uint32_t, int>> areas;
  ColourShare::Use use;
  for (int i = 0; i < kTextCells; ++i) {
    const TermCell& c = frame.cells[i];
    add_area(&areas, c.bg, 1);
    const int col = i % kTextColumns;
    if (col + 1 < kTextColumns && frame.cells[i + 1].bg != c.bg)
      use.meeting.push_back(ordered(c.bg, frame.cells[i + 1].bg));
    if (i + kTextColumns < kTextCells && frame.cells[i + kTextColumns].bg != c.bg)
      use.meeting.push_back(ordered(c.bg, frame.cells[i + kTextColumns].bg));
    if (c.flags & kCellContinuation) continue;
    if (is_mosaic(c)) {
      // The colour of a mosaic's (or a reverse text's) foreground meets its background and the
      // solid cells around it: a shadow's black, the box it lies under.
      add_area(&areas, c.fg, 1);
      if (c.fg != c.bg) use.meeting.push_back(ordered(c.fg, c.bg));
      for (int n : {i - 1, i + 1, i - kTextColumns, i + kTextColumns}) {
        if (n < 0 || n >= kTextCells || std::abs(n % kTextColumns - col) > 1) continue;
        const TermCell& next = frame.cells[n];
        if (!(next.flags & kCellGraphicsFg) && next.bg != c.fg) use.meeting.push_back(ordered(c.fg, next.bg));
      }
    } else if (c.ch != U' ' || (c.flags & kCellUnderline)) {
      use.on.emplace_back(c.fg, c.bg);
    }
  }
  std::stable_sort(areas.begin(), areas.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [c, n] : areas) use.backgrounds.push_back(c), use.cells.push_back(n);
  std::sort(use.meeting.begin(), use.meeting.end());  // one entry for each border
  sort_unique(&use.on);
  if (share_.plan(use, mode_ == ColourMode::ansi16 ? 16 : 8, mode_ == ColourMode::ansi16 && bright_backgrounds_ ? 16 : 8))
    valid_ = false;
}

TerminalWriter::Pen TerminalWriter::pen_of(const TermCell& c, bool mosaic) const {
  Pen p;
  if (c.flags & kCellBlink) p.attrs |= kPenBlink;
  if (c.flags & kCellUnderline) p.attrs |= kPenUnderline;
  if (c.flags & kCellReverse) p.attrs |= kPenReverse;
  switch (mode_) {
    case ColourMode::truecolor:
    case ColourMode::palette256:
      // Letters keep their colour unless their background would hide them.
      p.fg = is_mosaic(c) || c.ch == U' ' ? direct_colour(mode_, c.fg) : direct_text_colour(mode_, c.fg, c.bg);
      p.bg = direct_colour(mode_, c.bg);
      break;
    case ColourMode::ansi16:
    case ColourMode::ansi8:
      // A reverse text's letters are text too: they must stand out from the bar they are on.
      p.fg = mosaic ? share_.background(c.fg) : share_.text(c.fg, c.bg);
      p.bg = share_.background(c.bg);
      break;
    case ColourMode::monochrome:
      break;
  }
  return p;
}

void TerminalWriter::write_move(int column, int row, TerminalBytes* out) {
  char seq[24] = "\x1b[";
  char* at = seq + 2;
  if (row == cursor_row_ && cursor_column_ > 0 && column > cursor_column_ && column - cursor_column_ <= 3) {
    at = put_decimal(at, static_cast<unsigned>(column - cursor_column_));
    *at++ = 'C';
  } else if (row == cursor_row_ && caps_.column_address) {
    at = put_decimal(at, static_cast<unsigned>(column + column_offset_));
    *at++ = 'G';
  } else {
    at = put_decimal(at, static_cast<unsigned>(row + row_offset_));
    *at++ = ';';
    at = put_decimal(at, static_cast<unsigned>(column + column_offset_));
    *at++ = 'H';
  }
  out->put_from(seq, static_cast<std::size_t>(at - seq));
  cursor_column_ = column;
  cursor_row_ = row;
}

void TerminalWriter::remember_pen(const TermCell& c, bool mosaic) {
  memo_ = PenMemo{true, c.fg, c.bg, c.flags, mosaic, pen_of(c, mosaic)};
}

void TerminalWriter::set_pen(const TermCell& c, TerminalBytes* out) {
  // Only the share-out of few colours tells a mosaic from a reverse text of the same colours.
  const bool mosaic = (mode_ == ColourMode::ansi16 || mode_ == ColourMode::ansi8) && is_mosaic(c);
  if (!memo_.known || memo_.fg != c.fg || memo_.bg != c.bg || memo_.flags != c.flags ||
      memo_.mosaic != mosaic)
    remember_pen(c, mosaic);
  const Pen want = memo_.pen;
  // The text colour of a blank is not seen (in reverse video it is the background).
  const bool fg_seen = c.ch != U' ' || (want.attrs & (kPenUnderline | kPenReverse));
  const bool colours = mode_ != ColourMode::monochrome;
  const bool new_fg = colours && fg_seen && want.fg != pen_.fg, new_bg = colours && want.bg != pen_.bg;
  // Most cells are in the colours of the one before them.
  if (!pen_known_ || want.attrs != pen_.attrs || new_fg || new_bg) write_pen(want, fg_seen, out);
}

void TerminalWriter::write_pen(const Pen& want, bool fg_seen, TerminalBytes* out) {
  const bool colours = mode_ != ColourMode::monochrome;
  // "\x1b[0;5;4;7;38;2;255;255;255;48;2;255;255;255m" at the most.
  char seq[64] = "\x1b[";
  char* at = seq + 2;
  const auto separate = [&] {
    if (at > seq + 2) *at++ = ';';
  };
  const auto add = [&](const char* p) {
    separate();
    while (*p) *at++ = *p++;
  };
  if (!pen_known_) {
    add("0");
    pen_ = Pen{};
  }
  const uint8_t on = want.attrs & ~pen_.attrs, off = pen_.attrs & ~want.attrs;
  if (on & kPenBlink) add("5");
  if (off & kPenBlink) add("25");
  if (on & kPenUnderline) add("4");
  if (off & kPenUnderline) add("24");
  if (on & kPenReverse) add("7");
  if (off & kPenReverse) add("27");
  pen_.attrs = want.attrs;
  if (colours && fg_seen && want.fg != pen_.fg) {
    separate();
    at = put_colour_parameter(mode_, false, want.fg, at);
    pen_.fg = want.fg;
  }
  if (colours && want.bg != pen_.bg) {
    separate();
    at = put_colour_parameter(mode_, true, want.bg, at);
    pen_.bg = want.bg;
  }
  pen_known_ = true;
  if (at == seq + 2) return;
  *at++ = 'm';
  out->put_from(seq, static_cast<std::size_t>(at - seq));
}

void TerminalWriter::paint_margin(const TermFrame& frame, TerminalBytes* out) {
  // The margin takes the colour most cells along the screen's edge have.
  std::vector<std::pair<uint32_t, int>> edge;
  for (int col = 0; col < kTextColumns; ++col) {
    add_area(&edge, frame.cells[col].bg, 1);
    add_area(&edge, frame.cells[kTextCells - kTextColumns + col].bg, 1);
  }
  for (int row = 1; row + 1 < kTextRows; ++row) {
    add_area(&edge, frame.cells[row * kTextColumns].bg, 1);
    add_area(&edge, frame.cells[row * kTextColumns + kTextColumns - 1].bg, 1);
  }
  const uint32_t colour = std::max_element(edge.begin(), edge.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                          })->first;
  if (valid_ && margin_known_ && colour == margin_) return;
  margin_ = colour;
  margin_known_ = true;
  valid_ = false;
  pen_known_ = false;
  const TermCell blank = shown_form(-1, TermCell{U' ', colour, colour, 0});
  set_pen(blank, out);
  // Blanks rather than an erase: an erase takes the background colour only in terminals that
  // have it so (and never reverse video).
  const auto blanks = [out](int column, int row, int count) {
    if (count <= 0) return;
    char seq[24] = "\x1b[";
    char* at = put_decimal(seq + 2, static_cast<unsigned>(row));
    *at++ = ';';
    at = put_decimal(at, static_cast<unsigned>(column));
    *at++ = 'H';
    out->put_from(seq, static_cast<std::size_t>(at - seq));
    out->put_blanks(static_cast<std::size_t>(count));
  };
  for (int row = 1; row <= rows_; ++row) {
    if (row <= row_offset_ || row > row_offset_ + kTextRows) {
      blanks(1, row, columns_);
    } else {
      blanks(1, row, column_offset_);
      blanks(column_offset_ + kTextColumns + 1, row, columns_ - column_offset_ - kTextColumns);
    }
  }
  cursor_column_ = cursor_row_ = -1;
}

void TerminalWriter::set_palette(const TerminalPalette& palette) {
  if (palette == share_.palette()) return;
  share_.set_palette(palette);
  valid_ = false;
}

void TerminalWriter::set_picture_box(std::optional<CellBox> box) {
  if (box == picture_box_) return;
  picture_box_ = box;
  valid_ = false;
}

void TerminalWriter::set_bright_backgrounds(bool bright) {
  if (bright == bright_backgrounds_) return;
  bright_backgrounds_ = bright;
  valid_ = false;
}

void TerminalWriter::set_ambiguous_wide(bool wide) {
  if (wide == ambiguous_wide_) return;
  ambiguous_wide_ = wide;
  valid_ = false;
}

void TerminalWriter::update(const TermFrame& frame, std::string* out_string) {
  const bool transformed = mode_ == ColourMode::monochrome || ambiguous_wide_ || picture_box_;
  // After the composition that followed the one last written, only its rows can differ.
  uint32_t rows = valid_ && last_frame_ == &frame && frame.composition == last_composition_ + 1
                      ? frame.composed_rows
                      : kAllTextRows;
  last_frame_ = &frame;
  last_composition_ = frame.composition;
  plan_colours(frame, rows);
  memo_.known = false;  // the share-out of colours may have changed
  if (!valid_) {
    cursor_column_ = cursor_row_ = -1;
    pen_known_ = false;
    cursor_state_ = -1;
    // A whole screen, with about one colour change in every few cells.
    out_string->reserve(out_string->size() + 16384);
  }
  TerminalBytes bytes(out_string);
  TerminalBytes* const out = &bytes;
  bool hid_cursor = false;
  const auto hide_cursor = [&] {
    if (!hid_cursor && cursor_state_ != 0) {
      // The cursor is hidden while the screen is drawn so that it does not flicker across it.
      out->put(caps_.hide_cursor);
      hid_cursor = true;
      cursor_state_ = -1;
    }
  };
  if (columns_ > kTextColumns || rows_ > kTextRows) {
    const bool was_valid = valid_;
    std::string margin;
    {
      TerminalBytes margin_bytes(&margin);
      paint_margin(frame, &margin_bytes);
    }
    if (!margin.empty()) {
      hide_cursor();
      out->put(margin);
    }
    if (was_valid && !valid_) cursor_state_ = -1;
  }
  // A new share-out of the colours or a new margin colour repaints everything.
  if (!valid_) rows = kAllTextRows;
  repainted_all_ = !valid_;
  bool write_next = false;
  for (int i = 0; i < kTextCells; ++i) {
    if (i % kTextColumns == 0 && !(rows >> (i / kTextColumns) & 1)) {
      i += kTextColumns - 1;  // a row as the terminal shows it
      continue;
    }
    const TermCell c = transformed ? shown_form(i, frame.cells[i]) : frame.cells[i];
    if (c.flags & kCellContinuation) continue;
    const bool wide = c.flags & kCellWide;
    const bool changed =
        !valid_ || write_next || c != shown_[i] ||
        (wide && (transformed ? shown_form(i + 1, frame.cells[i + 1]) : frame.cells[i + 1]) != shown_[i + 1]);
    write_next = false;
    if (!changed) continue;
    hide_cursor();
    const int column = i % kTextColumns + 1, row = i / kTextColumns + 1;
    set_pen(c, out);
    if (wide && !surely_wide(c.ch)) {
      // Blank both columns, then the character, then put the cursor where the next cell starts,
      // whatever width the terminal gave it.
      move_to(column, row, out);
      out->put("  ");
      cursor_column_ = -1;
      move_to(column, row, out);
      put_char(c.ch, out);
      cursor_column_ = -1;
      if (column + 2 <= kTextColumns) move_to(column + 2, row, out);
    } else if (!wide && !narrow_character(c.ch)) {
      // The terminal may give it two columns: the next cell is positioned, and written even when
      // unchanged, since a wide character would have covered it.
      move_to(column, row, out);
      put_char(c.ch, out);
      cursor_column_ = -1;
      write_next = true;
    } else {
      move_to(column, row, out);
      put_char(c.ch, out);
      cursor_column_ += wide ? 2 : 1;
    }
    // Past the last column the terminal's cursor position is its own business.
    if (cursor_column_ > kTextColumns) cursor_column_ = -1;
    if (column == kTextColumns) write_next = false;
  }
  const int want_cursor = frame.cursor_visible ? frame.cursor_shape : 0;
  const bool cursor_moved =
      frame.cursor_visible && (frame.cursor_column != cursor_column_ || frame.cursor_row != cursor_row_);
  if (want_cursor != cursor_state_ || cursor_moved) {
    if (want_cursor == 0) {
      if (cursor_state_ != 0 && !hid_cursor) out->put(caps_.hide_cursor);
    } else {
      move_to(frame.cursor_column, frame.cursor_row, out);
      if (caps_.cursor_shape) out->put(frame.cursor_shape == 2 ? "\x1b[4 q" : "\x1b[2 q");
      out->put(caps_.show_cursor);
    }
    cursor_state_ = want_cursor;
  }
  for (int row = 0; row < kTextRows; ++row) {
    if (!(rows >> row & 1)) continue;
    const int at = row * kTextColumns;
    for (int i = at; i < at + kTextColumns; ++i)
      shown_[i] = transformed ? shown_form(i, frame.cells[i]) : frame.cells[i];
  }
  valid_ = true;
}
