#include "host/terminal/screen_writer.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "host/encoding.h"
#include "host/pixel/compositor.h"
#include "platform/machine.h"

namespace {

constexpr char32_t kUpperHalfBlock = 0x2580;

uint32_t pack(const Rgb8& c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

// The palette index most pixels of a cell's rows [y0, y1) have (ties to the lower index).
// The program's arrow pointer is not shown in a terminal (the terminal has its own): inside it
// the pixels it covers count.
int dominant_index(const GraphicsPlanes& g, const MouseDriver& mouse, int x0, int y0, int y1) {
  int count[16] = {};
  for (int y = y0; y < y1; ++y) {
    const uint8_t* row = &g.pixel[static_cast<std::size_t>(y) * kGraphicsWidth + x0];
    const int ay = y - mouse.arrow_y;
    const bool arrow_row = mouse.arrow_drawn && ay >= 0 && ay < MouseDriver::kArrowHeight;
    for (int x = 0; x < 8; ++x) {
      const int ax = x0 + x - mouse.arrow_x;
      if (arrow_row && ax >= 0 && ax < MouseDriver::kArrowWidth)
        ++count[mouse.arrow_under[ay * MouseDriver::kArrowWidth + ax] & 15];
      else
        ++count[row[x] & 15];
    }
  }
  int best = 0;
  for (int i = 1; i < 16; ++i)
    if (count[i] > count[best]) best = i;
  return best;
}

void append_number(std::string* out, unsigned v) {
  char buf[12];
  const int n = std::snprintf(buf, sizeof buf, "%u", v);
  out->append(buf, static_cast<std::size_t>(n));
}

// A cell of graphics only: an upper-half block in the colours of its two halves (also where the
// halves agree, so that such a cell never reads as a blank of the text layer).
TermCell graphics_cell(uint32_t top, uint32_t bottom) { return TermCell{kUpperHalfBlock, top, bottom, 0}; }

int cube_level(uint8_t v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; }

void shade_cells(const GraphicsPlanes& g, const MouseDriver& mouse, int x1, int y1, int x2, int y2,
                 CellShades* shades) {
  x1 = std::max(x1, 0), y1 = std::max(y1, 0);
  x2 = std::min(x2, kGraphicsWidth - 1), y2 = std::min(y2, kGraphicsHeight - 1);
  for (int row = y1 / 16; row <= y2 / 16; ++row) {
    for (int col = x1 / 8; col <= x2 / 8; ++col) {
      const int i = row * kTextColumns + col, x0 = col * 8, y0 = row * 16;
      shades->upper[i] = static_cast<uint8_t>(dominant_index(g, mouse, x0, y0, y0 + 8));
      shades->lower[i] = static_cast<uint8_t>(dominant_index(g, mouse, x0, y0 + 8, y0 + 16));
      shades->whole[i] = static_cast<uint8_t>(dominant_index(g, mouse, x0, y0, y0 + 16));
    }
  }
}

void update_shades(GraphicsPlanes& g, const MouseDriver& mouse, CellShades* shades) {
  if (!shades->valid) g.mark_all_dirty();
  const bool arrow_moved = shades->arrow_drawn != mouse.arrow_drawn || shades->arrow_x != mouse.arrow_x ||
                           shades->arrow_y != mouse.arrow_y;
  for (int i = 0; i < g.dirty_count; ++i)
    shade_cells(g, mouse, g.dirty[i].x1, g.dirty[i].y1, g.dirty[i].x2, g.dirty[i].y2, shades);
  if (arrow_moved) {
    // Both the box it left and the box it covers now.
    for (const auto& [drawn, x, y] : {std::tuple{shades->arrow_drawn, shades->arrow_x, shades->arrow_y},
                                      std::tuple{mouse.arrow_drawn, mouse.arrow_x, mouse.arrow_y}})
      if (drawn)
        shade_cells(g, mouse, x, y, x + MouseDriver::kArrowWidth - 1, y + MouseDriver::kArrowHeight - 1,
                    shades);
  }
  g.clear_dirty();
  shades->arrow_drawn = mouse.arrow_drawn;
  shades->arrow_x = mouse.arrow_x;
  shades->arrow_y = mouse.arrow_y;
  shades->valid = true;
}

}  // namespace

bool surely_wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

void compose_terminal_frame(Machine& m, TermFrame* frame) {
  const GraphicsPlanes& g = m.graphics;
  uint32_t pal[16];
  for (int i = 0; i < 16; ++i) pal[i] = g.shown ? pack(palette_rgb(g.palette[i])) : 0;
  const TextVram& t = m.text;
  update_shades(m.graphics, m.mouse, &frame->shades);
  const CellShades& shade = frame->shades;
  for (int i = 0; i < kTextCells; ++i) {
    const int col = i % kTextColumns;
    TermCell& c = frame->cells[i];
    const uint16_t code = t.code[i];
    const uint8_t a = t.attr[i];
    const CellKind kind = cell_kind(code);
    char32_t ch = U' ';
    uint8_t flags = 0;
    if (kind == CellKind::wide_right && col > 0 && t.code[i - 1] == (code & 0x7FFF) &&
        (frame->cells[i - 1].flags & kCellWide)) {
      c = TermCell{U' ', frame->cells[i - 1].fg, frame->cells[i - 1].bg, kCellContinuation};
      continue;
    }
    if (kind == CellKind::single || kind == CellKind::half_glyph) {
      ch = cell_to_unicode(code);
    } else if (kind == CellKind::wide_left && col + 1 < kTextColumns && t.code[i + 1] == (code | 0x8000)) {
      ch = cell_to_unicode(code);
      flags |= kCellWide;
    }
    if (ch == 0x3000) ch = U' ';  // a full-width blank is a blank of two cells
    if (!(a & kAttrVisible)) ch = U' ', flags &= kCellWide;
    const bool reverse = (a & kAttrVisible) && (a & kAttrReverse);
    const uint32_t text = pack(text_colour_rgb(attr_colour(a)));
    if (ch == U' ' && !reverse) {
      // The graphics show through: an upper-half block in the upper and lower colours. A blank
      // full-width cell pair becomes two such cells.
      c = graphics_cell(pal[shade.upper[i]], pal[shade.lower[i]]);
      if (flags & kCellWide) {
        frame->cells[i + 1] = graphics_cell(pal[shade.upper[i + 1]], pal[shade.lower[i + 1]]);
        ++i;
      }
      continue;
    }
    const uint32_t under = pal[shade.whole[i]];
    if (a & kAttrBlink) flags |= kCellBlink;
    if (a & kAttrUnderline) flags |= kCellUnderline;
    c = reverse ? TermCell{ch, under, text, flags} : TermCell{ch, text, under, flags};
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

void TerminalWriter::move_to(int column, int row, std::string* out) {
  if (column == cursor_column_ && row == cursor_row_) return;
  if (row == cursor_row_ && column > cursor_column_ && column - cursor_column_ <= 3 && cursor_column_ > 0) {
    *out += "\x1b[";
    append_number(out, static_cast<unsigned>(column - cursor_column_));
    *out += 'C';
  } else {
    *out += "\x1b[";
    append_number(out, static_cast<unsigned>(row));
    *out += ';';
    append_number(out, static_cast<unsigned>(column));
    *out += 'H';
  }
  cursor_column_ = column;
  cursor_row_ = row;
}

void TerminalWriter::colour(bool background, uint32_t rgb, std::string* out) const {
  const uint8_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  switch (mode_) {
    case ColourMode::truecolor:
      *out += background ? "48;2;" : "38;2;";
      append_number(out, r);
      *out += ';';
      append_number(out, g);
      *out += ';';
      append_number(out, b);
      return;
    case ColourMode::palette256: {
      // The nearer of the colour cube and the grey ramp.
      const int cr = cube_level(r), cg = cube_level(g), cb = cube_level(b);
      static const int level[6] = {0, 95, 135, 175, 215, 255};
      const int cube_dist = (level[cr] - r) * (level[cr] - r) + (level[cg] - g) * (level[cg] - g) +
                            (level[cb] - b) * (level[cb] - b);
      const int avg = (r + g + b) / 3;
      const int grey = avg > 238 ? 23 : avg < 8 ? 0 : (avg - 8) / 10;
      const int gv = 8 + grey * 10;
      const int grey_dist = (gv - r) * (gv - r) + (gv - g) * (gv - g) + (gv - b) * (gv - b);
      *out += background ? "48;5;" : "38;5;";
      append_number(out,
                    static_cast<unsigned>(grey_dist < cube_dist ? 232 + grey : 16 + 36 * cr + 6 * cg + cb));
      return;
    }
    case ColourMode::basic16: {
      // ANSI colour bits: 1 red, 2 green, 4 blue; a bright foreground when a component is high.
      const int bits = (r >= 128 ? 1 : 0) | (g >= 128 ? 2 : 0) | (b >= 128 ? 4 : 0);
      const bool bright = !background && (r > 200 || g > 200 || b > 200);
      append_number(out, static_cast<unsigned>((background ? 40 : bright ? 90 : 30) + bits));
      return;
    }
  }
}

void TerminalWriter::set_colours(const TermCell& c, std::string* out) {
  const uint8_t attrs = c.flags & (kCellBlink | kCellUnderline);
  if (colours_known_ && c.bg == bg_ && attrs == attrs_ && (c.fg == fg_ || (c.ch == U' ' && !attrs))) return;
  *out += "\x1b[0;";
  if (attrs & kCellBlink) *out += "5;";
  if (attrs & kCellUnderline) *out += "4;";
  colour(false, c.fg, out);
  *out += ';';
  colour(true, c.bg, out);
  *out += 'm';
  colours_known_ = true;
  fg_ = c.fg;
  bg_ = c.bg;
  attrs_ = attrs;
}

void TerminalWriter::update(const TermFrame& frame, std::string* out) {
  if (!valid_) {
    cursor_column_ = cursor_row_ = -1;
    colours_known_ = false;
    cursor_state_ = -1;
  }
  bool hid_cursor = false;
  for (int i = 0; i < kTextCells; ++i) {
    const TermCell& c = frame.cells[i];
    if (c.flags & kCellContinuation) continue;
    const bool wide = c.flags & kCellWide;
    if (valid_ && c == shown_.cells[i] && (!wide || frame.cells[i + 1] == shown_.cells[i + 1])) continue;
    if (!hid_cursor && cursor_state_ != 0) {
      // The cursor is hidden while the screen is drawn so that it does not flicker across it.
      *out += "\x1b[?25l";
      hid_cursor = true;
      cursor_state_ = -1;
    }
    const int column = i % kTextColumns + 1, row = i / kTextColumns + 1;
    set_colours(c, out);
    if (wide && !surely_wide(c.ch)) {
      // Blank both columns, then the character, then put the cursor where the next cell starts,
      // whatever width the terminal gave it.
      move_to(column, row, out);
      *out += "  ";
      cursor_column_ = -1;
      move_to(column, row, out);
      append_utf8(*out, c.ch);
      cursor_column_ = -1;
      if (column + 2 <= kTextColumns) move_to(column + 2, row, out);
    } else {
      move_to(column, row, out);
      append_utf8(*out, c.ch);
      cursor_column_ += wide ? 2 : 1;
    }
    // Past the last column the terminal's cursor position is its own business.
    if (cursor_column_ > kTextColumns) cursor_column_ = cursor_row_ = -1;
  }
  const int want_cursor = frame.cursor_visible ? frame.cursor_shape : 0;
  const bool cursor_moved =
      frame.cursor_visible && (frame.cursor_column != cursor_column_ || frame.cursor_row != cursor_row_);
  if (want_cursor != cursor_state_ || cursor_moved) {
    if (want_cursor == 0) {
      if (cursor_state_ != 0 && !hid_cursor) *out += "\x1b[?25l";
    } else {
      move_to(frame.cursor_column, frame.cursor_row, out);
      *out += frame.cursor_shape == 2 ? "\x1b[4 q" : "\x1b[2 q";
      *out += "\x1b[?25h";
    }
    cursor_state_ = want_cursor;
  }
  shown_ = frame;
  valid_ = true;
}
