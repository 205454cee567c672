/*
 * Finds the part of the screen whose graphics come out as Braille dots and renders its pixels in
 * finer form: as kitty commands, as sixels or as dots placed anew. picture_box picks a box of
 * cells from the frame and the text layer, without_frame trims frame lines off a box, and
 * picture_hash condenses its pixels into a number to compare. The three renderers all get their
 * pixels through box_pixels. No state is kept between calls, so the previous box comes in as a
 * parameter. Boxes are 1-based and inclusive, at 8 x 16 pixels a cell, and have to lie on the
 * screen because the lookups here check no range.
 */
#include "host/terminal/terminal_pictures.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/pixel/compositor.h"
#include "host/terminal/decimal.h"
#include "platform/graphics.h"

namespace {

// U+2800, the Braille character without dots, is left out: a cell has to show at least one dot to
// count.
bool dotted(const TermCell& c) { return c.ch >= 0x2801 && c.ch <= 0x28FF; }

// A cell that only shows graphics: no letter of the text layer.
bool graphics_only(const TermFrame& f, const TextVram& text, int i) {
  // A letter with the visible attribute off counts as blank, but a reversed cell does not even
  // when its code is blank, since reverse video paints the cell by itself. Both halves of a wide
  // character are refused too.
  const uint16_t code = text.code[i];
  const bool blank = code == 0x20 || code == 0 || code == 0x2121 || !(text.attr[i] & kAttrVisible);
  return blank && !(text.attr[i] & kAttrReverse) && !(f.cells[i].flags & (kCellWide | kCellContinuation));
}

std::string number(int v) {
  char digits[16];
  return std::string(digits, put_decimal(digits, static_cast<unsigned>(v)));
}

// The RGB pixels of the box, row by row.
std::vector<uint8_t> box_pixels(const GraphicsPlanes& g, const CellBox& b, int* width, int* height) {
  *width = (b.column2 - b.column1 + 1) * 8;
  *height = (b.row2 - b.row1 + 1) * 16;
  // The 1-based inclusive box becomes a half-open pixel range: columns 3 to 4 in row 2 give x from
  // 16 to 31 and y from 16 to 31, so 16 x 16 pixels and 768 bytes.
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(*width * *height * 3));
  for (int y = (b.row1 - 1) * 16; y < b.row2 * 16; ++y)
    for (int x = (b.column1 - 1) * 8; x < b.column2 * 8; ++x) {
      const Rgb8 c = palette_rgb(g.palette[g.at(x, y)]);
      rgb.push_back(c.r), rgb.push_back(c.g), rgb.push_back(c.b);
    }
  return rgb;
}

// Every three bytes become four digits, and a short last group is filled up with '='. One
// left-over byte 0xFF gives v = 0xFF0000, whose top two digits are 63 and 48, so the result is
// "/w==".
std::string base64(const unsigned char* p, std::size_t n) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((n + 2) / 3 * 4);
  for (std::size_t i = 0; i < n; i += 3) {
    const uint32_t v = uint32_t{p[i]} << 16 | (i + 1 < n ? uint32_t{p[i + 1]} << 8 : 0) | (i + 2 < n ? p[i + 2] : 0);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < n ? kDigits[v >> 6 & 63] : '=';
    out += i + 2 < n ? kDigits[v & 63] : '=';
  }
  return out;
}

// The offsets shift the box's 1-based cell to where the screen starts on the terminal. The row
// goes first, as the cursor position sequence wants it.
std::string move_to(const CellBox& b, int column_offset, int row_offset) {
  return "\x1b[" + number(b.row1 + row_offset) + ";" + number(b.column1 + column_offset) + "H";
}

}  // namespace

// Any non-empty window id decides at once, whatever the other two say; null and empty count as
// unset. The names are compared whole and in this letter case. Sixel is not among the results
// here.
PictureProtocol picture_protocol_from_environment(const char* term, const char* term_program,
                                                  const char* kitty_window_id) {
  if (kitty_window_id && *kitty_window_id) return PictureProtocol::kitty;
  if (term && std::strcmp(term, "xterm-kitty") == 0) return PictureProtocol::kitty;
  if (term_program && (std::strcmp(term_program, "WezTerm") == 0 || std::strcmp(term_program, "ghostty") == 0))
    return PictureProtocol::kitty;
  return PictureProtocol::none;
}

std::optional<CellBox> picture_box(const TermFrame& f, const TextVram& text, const std::optional<CellBox>& last) {
  // The box of the last frame while it still holds: graphics on one background, with dots in
  // it (a moving hand must not move the box, which would paint everything again).
  if (last) {
    // The top left cell gives the background that the whole box must share. A single cell with
    // text or another background ends both loops and sends the search below on its way.
    const uint32_t face = f.cells[(last->row1 - 1) * kTextColumns + last->column1 - 1].bg;
    bool holds = true;
    int dots = 0;
    for (int r = last->row1; r <= last->row2 && holds; ++r)
      for (int c = last->column1; c <= last->column2 && holds; ++c) {
        const int i = (r - 1) * kTextColumns + c - 1;
        holds = graphics_only(f, text, i) && f.cells[i].bg == face;
        dots += dotted(f.cells[i]);
      }
    // Two dots are the same minimum that a new box needs. The old box is returned unchanged, even
    // if a larger group of dots has appeared elsewhere.
    if (holds && dots >= 2) return last;
  }
  // The bounding box of the dotted cells, in groups that lie within two cells of each other.
  std::optional<CellBox> best;
  int best_count = 0;
  std::vector<bool> seen(kTextCells, false);
  for (int start = 0; start < kTextCells; ++start) {
    // Dots under text are skipped both as a start and as a neighbour, so a letter in a cell keeps
    // it out of the group.
    if (seen[start] || !dotted(f.cells[start]) || !graphics_only(f, text, start)) continue;
    // Cell indices count from 0 and box edges from 1: index 165 on 80 columns is column 6, row 3.
    CellBox box{start % kTextColumns + 1, start / kTextColumns + 1, start % kTextColumns + 1,
                start / kTextColumns + 1};
    int count = 0;
    std::vector<int> todo = {start};
    // A cell is marked when it is put on the list, not when it is taken off, so it can't be listed
    // twice and count stays the number of cells.
    seen[start] = true;
    while (!todo.empty()) {
      const int i = todo.back();
      todo.pop_back();
      ++count;
      const int col = i % kTextColumns, row = i / kTextColumns;
      box.column1 = std::min(box.column1, col + 1), box.column2 = std::max(box.column2, col + 1);
      box.row1 = std::min(box.row1, row + 1), box.row2 = std::max(box.row2, row + 1);
      // A reach of two cells bridges one cell without dots: dots in columns 10 and 12 belong
      // together, those in columns 10 and 13 don't unless another dotted cell links them.
      for (int dr = -2; dr <= 2; ++dr)
        for (int dc = -2; dc <= 2; ++dc) {
          const int r = row + dr, c = col + dc;
          if (r < 0 || r >= kTextRows || c < 0 || c >= kTextColumns) continue;
          const int n = r * kTextColumns + c;
          if (!seen[n] && dotted(f.cells[n]) && graphics_only(f, text, n)) seen[n] = true, todo.push_back(n);
        }
    }
    // With equal counts the group found first stays, which is the one whose first cell comes
    // earlier row by row. That keeps the choice steady.
    if (count > best_count) best = box, best_count = count;
  }
  if (!best || best_count < 2) return std::nullopt;
  // Grown over the cells on the same background around it (the rest of the clock face, the
  // hands drawn as lines), as long as they show graphics only; never over a frame (a cell on
  // another background).
  CellBox b = *best;
  // The corner of the bounding box need not be a dotted cell itself. Its background is taken as
  // the face, and growth goes on over cells with that same background.
  const uint32_t face = f.cells[(b.row1 - 1) * kTextColumns + b.column1 - 1].bg;
  const auto inside = [&](int i) { return graphics_only(f, text, i) && f.cells[i].bg == face; };
  const auto column_ok = [&](int column, int r1, int r2) {
    for (int r = r1; r <= r2; ++r)
      if (!inside((r - 1) * kTextColumns + column - 1)) return false;
    return true;
  };
  const auto row_ok = [&](int row, int c1, int c2) {
    for (int c = c1; c <= c2; ++c)
      if (!inside((row - 1) * kTextColumns + c - 1)) return false;
    return true;
  };
  // Each turn tries one step on all four sides and uses the edges already moved in this turn, so
  // the rows are tested over the new columns and the corners are covered. Since a wider box can
  // block a row and a taller one a column, the order of the sides can affect the result. The loop
  // ends when no side moved.
  for (bool grew = true; grew;) {
    grew = false;
    if (b.column1 > 1 && column_ok(b.column1 - 1, b.row1, b.row2)) --b.column1, grew = true;
    if (b.column2 < kTextColumns && column_ok(b.column2 + 1, b.row1, b.row2)) ++b.column2, grew = true;
    if (b.row1 > 1 && row_ok(b.row1 - 1, b.column1, b.column2)) --b.row1, grew = true;
    if (b.row2 < kTextRows && row_ok(b.row2 + 1, b.column1, b.column2)) ++b.row2, grew = true;
    // A panel of blanks is no picture: at most a quarter of the screen's width and height.
    if (b.column2 - b.column1 >= kTextColumns / 4 || b.row2 - b.row1 >= kTextRows / 4) return std::nullopt;
  }
  return b;
}

CellBox without_frame(const GraphicsPlanes& g, CellBox b) {
  // The face: the colour most of the box's pixels have.
  int count[16] = {};
  for (int y = (b.row1 - 1) * 16; y < b.row2 * 16; ++y)
    for (int x = (b.column1 - 1) * 8; x < b.column2 * 8; ++x) ++count[g.at(x, y) & 15];
  // max_element returns the first of equal counts, so a tie goes to the lower colour number.
  const int face = static_cast<int>(std::max_element(count, count + 16) - count);
  // A cell column (row) at the box's edge with a line of another colour right through the box
  // is the face's frame, no part of the picture.
  const auto line_down = [&](int column) {
    // Each of the cell column's eight pixel columns is tried. The topmost pixel sets the colour,
    // which must differ from the face and run unbroken to the bottom of the box; a mark or hand
    // that stops short is therefore no frame.
    for (int x = (column - 1) * 8; x < column * 8; ++x) {
      const int c = g.at(x, (b.row1 - 1) * 16);
      bool line = c != face;
      for (int y = (b.row1 - 1) * 16; y < b.row2 * 16 && line; ++y) line = g.at(x, y) == c;
      if (line) return true;
    }
    return false;
  };
  const auto line_across = [&](int row) {
    // The same test turned sideways. It reads the box as it stands now, so once the side columns
    // are cut off, a line across has to fill only the remaining width.
    for (int y = (row - 1) * 16; y < row * 16; ++y) {
      const int c = g.at((b.column1 - 1) * 8, y);
      bool line = c != face;
      for (int x = (b.column1 - 1) * 8; x < b.column2 * 8 && line; ++x) line = g.at(x, y) == c;
      if (line) return true;
    }
    return false;
  };
  while (b.column2 > b.column1 && line_down(b.column1)) ++b.column1;
  while (b.column2 > b.column1 && line_down(b.column2)) --b.column2;
  while (b.row2 > b.row1 && line_across(b.row1)) ++b.row1;
  while (b.row2 > b.row1 && line_across(b.row2)) --b.row2;
  // At least one column and one row are left, because each trimming loop stops when the two edges
  // meet.
  return b;
}

// An FNV-1a style hash, one step for each pixel. It takes the palette's colours and not the colour
// numbers, so a palette change alone also gives another picture.
uint64_t picture_hash(const GraphicsPlanes& g, const CellBox& b) {
  uint64_t h = 1469598103934665603ull;
  for (int y = (b.row1 - 1) * 16; y < b.row2 * 16; ++y)
    for (int x = (b.column1 - 1) * 8; x < b.column2 * 8; ++x) {
      const Rgb4 c = g.palette[g.at(x, y)];
      h = (h ^ (uint64_t{c.r} << 8 | uint64_t{c.g} << 4 | c.b)) * 1099511628211ull;
    }
  // The box's edges are mixed in, so the same pixels at another place hash differently and count
  // as something new to draw. The shifts keep the four edges in bits of their own.
  return h ^ (uint64_t(b.column1) << 40 | uint64_t(b.row1) << 32 | uint64_t(b.column2) << 8 | uint64_t(b.row2));
}

std::string kitty_picture(const GraphicsPlanes& g, const CellBox& b, int column_offset, int row_offset) {
  int width = 0, height = 0;
  const std::vector<uint8_t> rgb = box_pixels(g, b, &width, &height);
  // compressBound gives the worst case for the buffer; compress2 then sets packed_size to the
  // bytes really written, and only those are encoded.
  uLongf packed_size = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<unsigned char> packed(packed_size);
  // An empty string tells the caller that there is no picture to send.
  if (compress2(packed.data(), &packed_size, rgb.data(), static_cast<uLong>(rgb.size()), 9) != Z_OK) return {};
  const std::string data = base64(packed.data(), packed_size);
  // Picture 1 in placement 1: a new transmission replaces what was shown. Answers are not
  // wanted (q=2); the cursor stays where the picture starts (C=1).
  std::string out = move_to(b, column_offset, row_offset);
  // The pixels are 24-bit RGB (f=24) packed by zlib (o=z). s and v give their size in pixels, c
  // and r the cells to fill, so a box of 6 x 3 cells sends s=48,v=48,c=6,r=3 whatever the
  // terminal's font size.
  const std::string head = "a=T,f=24,o=z,i=1,p=1,q=2,C=1,s=" + number(width) + ",v=" + number(height) +
                           ",c=" + number(b.column2 - b.column1 + 1) + ",r=" + number(b.row2 - b.row1 + 1);
  // The protocol's limit for one piece of data. It is a multiple of four, so no base64 group is
  // split between two pieces.
  constexpr std::size_t kChunk = 4096;
  for (std::size_t at = 0; at < data.size() || at == 0; at += kChunk) {
    // The first piece carries the description and the later ones just m, which is 1 while more
    // follows: 10000 digits go out as 4096, 4096 and 1808, with m=1, 1 and 0.
    const bool last = at + kChunk >= data.size();
    out += "\x1b_G";
    if (at == 0) out += head + ",";
    out += last ? "m=0;" : "m=1;";
    out.append(data, at, kChunk);
    out += "\x1b\\";
    if (data.empty()) break;
  }
  return out;
}

// Picture and placement numbers must be the same as in kitty_picture, or the picture stays on the
// screen.
std::string kitty_picture_removal() { return "\x1b_Ga=d,d=i,i=1,q=2\x1b\\"; }

std::string sixel_picture(const GraphicsPlanes& g, const CellBox& b, int cell_width, int cell_height,
                          int column_offset, int row_offset) {
  int width = 0, height = 0;
  const std::vector<uint8_t> rgb = box_pixels(g, b, &width, &height);
  const int columns = b.column2 - b.column1 + 1, rows = b.row2 - b.row1 + 1;
  const int out_w = columns * cell_width, out_h = rows * cell_height;
  // The picture scaled to the terminal's cells, nearest pixel, as indices into its colours.
  std::vector<uint32_t> colours;
  // A byte is enough for an index, since the pixels come from the palette's few colours.
  std::vector<uint8_t> index(static_cast<std::size_t>(out_w * out_h));
  for (int y = 0; y < out_h; ++y)
    for (int x = 0; x < out_w; ++x) {
      // Multiplying before dividing spreads the source evenly: 16 pixels shown on 20 put x = 19 at
      // 19 * 16 / 20 = 15, the last source pixel, so the index can't leave the picture.
      const int sx = x * width / out_w, sy = y * height / out_h;
      const std::size_t at = static_cast<std::size_t>((sy * width + sx) * 3);
      const uint32_t c = uint32_t{rgb[at]} << 16 | uint32_t{rgb[at + 1]} << 8 | rgb[at + 2];
      auto it = std::find(colours.begin(), colours.end(), c);
      if (it == colours.end()) colours.push_back(c), it = colours.end() - 1;
      index[static_cast<std::size_t>(y * out_w + x)] = static_cast<uint8_t>(it - colours.begin());
    }
  std::string out = move_to(b, column_offset, row_offset);
  // Pixel aspect 1:1, the background drawn too; the raster's size.
  out += "\x1bP0;1;0q\"1;1;" + number(out_w) + ";" + number(out_h);
  for (std::size_t n = 0; n < colours.size(); ++n) {
    // Sixel colours are given in percent, not in 0 to 255: 0x55 is 85, and 85 * 100 / 255 gives
    // 33.
    const auto percent = [&](int shift) { return number(static_cast<int>(((colours[n] >> shift) & 0xFF) * 100 / 255)); };
    out += "#" + number(static_cast<int>(n)) + ";2;" + percent(16) + ";" + percent(8) + ";" + percent(0);
  }
  // A sixel character covers six pixel rows. Each colour of a band is written as a pass of its
  // own; the last band may have fewer rows, and the missing ones stay blank.
  for (int band = 0; band < out_h; band += 6) {
    bool first = true;
    for (std::size_t n = 0; n < colours.size(); ++n) {
      // The band's six rows in colour n, run-length coded.
      std::string line;
      bool any = false;
      char run_char = 0;
      int run = 0;
      const auto flush = [&] {
        // The first call comes before any character was counted and must write nothing.
        if (run == 0) return;
        // A repeat takes at least three characters ("!4~"), so it pays off from a run of four.
        if (run > 3)
          line += "!" + number(run) + run_char;
        else
          line.append(static_cast<std::size_t>(run), run_char);
      };
      for (int x = 0; x < out_w; ++x) {
        int bits = 0;
        for (int k = 0; k < 6 && band + k < out_h; ++k)
          if (index[static_cast<std::size_t>((band + k) * out_w + x)] == n) bits |= 1 << k;
        any = any || bits;
        // The top row is the lowest bit. Rows 0 and 2 set give 5, and 63 + 5 is 'D'; no row gives
        // '?', all six give '~'.
        const char ch = static_cast<char>(63 + bits);
        if (ch == run_char) {
          ++run;
        } else {
          flush();
          run_char = ch, run = 1;
        }
      }
      // A colour that is absent from this band costs no output.
      if (!any) continue;
      if (run_char != '?') flush();  // a trailing blank run is left out
      // '$' goes back to the left edge of the same band so that the next colour is laid over it;
      // the '-' after the colours moves on to the next band.
      if (!first) out += '$';
      first = false;
      out += "#" + number(static_cast<int>(n)) + line;
    }
    out += '-';
  }
  out += "\x1b\\";
  return out;
}

void dot_picture_cells(const GraphicsPlanes& g, const CellBox& b, TermFrame* frame) {
  int width = 0, height = 0;
  const std::vector<uint8_t> rgb = box_pixels(g, b, &width, &height);
  std::vector<uint32_t> px(static_cast<std::size_t>(width * height));
  for (std::size_t i = 0; i < px.size(); ++i)
    px[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  // The face: the colour most pixels have.
  std::vector<std::pair<uint32_t, int>> counts;
  for (uint32_t c : px) {
    auto it = std::find_if(counts.begin(), counts.end(), [c](const auto& e) { return e.first == c; });
    if (it == counts.end()) counts.emplace_back(c, 1);
    else ++it->second;
  }
  const uint32_t face = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                        })->first;
  // The groups of touching pixels that are not the face.
  std::vector<int> group(px.size(), -1);
  std::vector<int> size;
  for (std::size_t start = 0; start < px.size(); ++start) {
    if (px[start] == face || group[start] >= 0) continue;
    const int id = static_cast<int>(size.size());
    size.push_back(0);
    std::vector<std::size_t> todo = {start};
    group[start] = id;
    while (!todo.empty()) {
      const std::size_t i = todo.back();
      todo.pop_back();
      ++size[static_cast<std::size_t>(id)];
      const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
      // Diagonal neighbours count as touching, so a slanting line one pixel wide stays in one
      // piece.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const std::size_t n = static_cast<std::size_t>(ny * width + nx);
          if (px[n] != face && group[n] < 0) group[n] = id, todo.push_back(n);
        }
    }
  }
  // A box that is all face leaves the frame's cells as they were.
  if (size.empty()) return;
  const int hands = static_cast<int>(std::max_element(size.begin(), size.end()) - size.begin());
  // The colours of the pixels outside the hands (the marks), and a colour of its own for a
  // hand that shares one of them.
  std::vector<uint32_t> apart, present;
  for (std::size_t i = 0; i < px.size(); ++i) {
    if (px[i] == face) continue;
    // present holds every colour off the face, apart just those found outside the hands. The own
    // colour must avoid the first list; the second decides which hand pixels need it.
    if (std::find(present.begin(), present.end(), px[i]) == present.end()) present.push_back(px[i]);
    if (group[i] != hands && std::find(apart.begin(), apart.end(), px[i]) == apart.end()) apart.push_back(px[i]);
  }
  uint32_t own = 0xFFFFFF;
  // The first candidate not in the picture is taken. With white hands, a red second hand and red
  // marks, white is in use, so the red hand pixels turn to 0xFF5555 if the picture lacks that
  // colour.
  for (uint32_t candidate : {0xFFFFFFu, 0xFF5555u, 0x55FFFFu, 0xFF55FFu})
    if (std::find(present.begin(), present.end(), candidate) == present.end() && candidate != face) {
      own = candidate;
      break;
    }
  const auto shown = [&](std::size_t i) {
    return group[i] == hands && std::find(apart.begin(), apart.end(), px[i]) != apart.end() ? own : px[i];
  };
  for (int row = b.row1; row <= b.row2; ++row)
    for (int column = b.column1; column <= b.column2; ++column) {
      // The pixels are counted from the box's corner, not the screen's, because px holds the box
      // alone.
      const int x0 = (column - b.column1) * 8, y0 = (row - b.row1) * 16;
      uint8_t dots = 0;
      // The colour of the cell's dots: the own colour of a hand first, then the hands', then
      // the marks'.
      uint32_t fg = face;
      int rank = -1;
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 2; ++dx)
          for (int y = y0 + dy * 4; y < y0 + dy * 4 + 4; ++y)
            for (int x = x0 + dx * 4; x < x0 + dx * 4 + 4; ++x) {
              const std::size_t i = static_cast<std::size_t>(y * width + x);
              if (px[i] == face) continue;
              static constexpr uint8_t kDotBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
              // One pixel off the face is enough to set the dot of its 4 x 4 block: x = 5, y = 9
              // within the cell falls in dx = 1, dy = 2.
              dots |= kDotBit[dy][dx];
              const uint32_t c = shown(i);
              const int r = c == own ? 2 : group[i] == hands ? 1 : 0;
              // A cell has one colour for all its dots. Of pixels with the same rank the first one
              // met sets it.
              if (r > rank) rank = r, fg = c;
            }
      TermCell& cell = frame->cells[static_cast<std::size_t>((row - 1) * kTextColumns + column - 1)];
      // Cells without dots are written too, in the plain face colour, so that whatever the frame
      // held there before does not show beside the new dots.
      cell = dots ? TermCell{braille_char(dots), fg, face, kCellGraphicsFg} : TermCell{U' ', face, face, 0};
    }
}
