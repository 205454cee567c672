#include "host/terminal/cell_mosaic.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// A stray pixel (a speck of a pattern, the tip of a neighbour's line) does not make a cell
// worth a mosaic of its own; two pixels together (a tick of the clock face) do.
constexpr int kStrayPixels = 1;
// Looks that miss at most this many pixels are drawn as blocks or lines, even where dots would
// fit better: a solid edge reads better than dots.
constexpr int kBlockTolerance = 16;
// A line of one colour right through the cell, away from its edges (a frame line beside a
// shadow, a rule), counts as this many missed pixels more when a look leaves its colour out: a
// frame drawn a pixel or two too thick reads, a frame that is not there does not.
constexpr int kLostLinePixels = 40;
// How many pixels more than the blank a corner's block may miss.
constexpr int kCornerPixels = 4;
// How far (0-255) a line's colour stands from every other colour of the cell to be an outline.
constexpr int kOutlineDistance = 60;
// A Braille dot (a block of 4 x 4 pixels) is set when this many of its pixels are not the
// cell's main colour: a one-pixel line crossing the block's corner sets it.
constexpr int kDotPixels = 2;

// The Braille bit of the dot in column dx (0-1) and row dy (0-3).
constexpr uint8_t kDotBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

constexpr int kPixels = kCellPixelWidth * kCellPixelHeight;

// What is known of a cell's pixels: the count of each colour in each row and column.
struct Counts {
  uint8_t all[16] = {};
  uint8_t row[16][kCellPixelHeight] = {};
  uint8_t column[16][kCellPixelWidth] = {};
  unsigned present = 0;
  unsigned lines = 0;  // thin colours with a whole row or column away from the cell's edges
};

// A look of two colours: the pixels of one part of the cell shown in colour a, the rest in b.
// Its score orders looks: missed pixels (with lost lines) first, then how far off they look.
struct Score {
  int missed = 0;
  int64_t value = 0;
};

Score score_of(const Counts& k, const uint8_t (&part)[16], int a, int b, const ColourDistances* distances) {
  Score s;
  int64_t off = 0;
  for (unsigned left = k.present; left != 0; left &= left - 1) {
    const int c = std::countr_zero(left);
    const int in_part = part[c], rest = k.all[c] - part[c];
    if (c != a) s.missed += in_part;
    if (c != b) s.missed += rest;
    if (distances) off += in_part * distances->d[c][a] + rest * distances->d[c][b];
    if ((k.lines >> c & 1) && c != a && c != b) s.missed += kLostLinePixels;
  }
  s.value = int64_t{s.missed} * 65536 + off;
  return s;
}

// The first index of the largest count, leaving out except. Only the colours present (bits of
// present) are looked at: the largest count is never that of an absent colour.
int most_common(const uint8_t (&count)[16], unsigned present, int except) {
  int best = -1, best_count = -1;
  for (unsigned left = present; left != 0; left &= left - 1) {
    const int i = std::countr_zero(left);
    if (i != except && count[i] > best_count) best = i, best_count = count[i];
  }
  return best;
}

}  // namespace

ColourDistances colour_distances(const uint32_t (&rgb)[16]) {
  ColourDistances out;
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) {
      const auto channel = [&](int shift) {
        return static_cast<int>((rgb[i] >> shift) & 0xFF) - static_cast<int>((rgb[j] >> shift) & 0xFF);
      };
      const int dr = channel(16), dg = channel(8), db = channel(0);
      // Green counts most, blue least, as the eye sees them; black to white is 255.
      const double d = std::sqrt((2.0 * dr * dr + 4.0 * dg * dg + 3.0 * db * db) / 9.0);
      out.d[i][j] = static_cast<uint8_t>(std::min(255.0, d));
    }
  return out;
}

char32_t quadrant_char(uint8_t pattern) {
  static constexpr char32_t kChar[16] = {U' ',   0x2598, 0x259D, 0x2580, 0x2596, 0x258C, 0x259E, 0x259B,
                                         0x2597, 0x259A, 0x2590, 0x259C, 0x2584, 0x2599, 0x259F, 0x2588};
  return kChar[pattern & 15];
}

CellMosaic classify_cell(const uint8_t (&px)[kPixels], uint8_t* main_colour, const ColourDistances* distances) {
  Counts k;
  uint8_t quarter[4][16] = {};
  for (int y = 0; y < kCellPixelHeight; ++y)
    for (int x = 0; x < kCellPixelWidth; ++x) {
      const int c = px[y * kCellPixelWidth + x] & 15;
      ++k.all[c], ++k.row[c][y], ++k.column[c][x];
      ++quarter[(y >= kCellPixelHeight / 2) * 2 + (x >= kCellPixelWidth / 2)][c];
      k.present |= 1u << c;
    }
  const int main = most_common(k.all, k.present, -1);
  if (main_colour) *main_colour = static_cast<uint8_t>(main);
  const int others = kPixels - k.all[main];
  if (others <= kStrayPixels) return CellMosaic{MosaicKind::blank, 0, static_cast<uint8_t>(main), 0};
  for (unsigned left = k.present; left != 0; left &= left - 1) {
    const int c = std::countr_zero(left);
    // A line lies inside the cell: the part of an area that runs on into a neighbour (a box
    // ending at the top of the cell) is none.
    bool line = false;
    bool off_top_and_bottom = true, off_sides = true;
    for (int x = 0; x < kCellPixelWidth; ++x)
      off_top_and_bottom = off_top_and_bottom && px[x] != c && px[(kCellPixelHeight - 1) * kCellPixelWidth + x] != c;
    for (int y = 0; y < kCellPixelHeight; ++y)
      off_sides = off_sides && px[y * kCellPixelWidth] != c && px[y * kCellPixelWidth + kCellPixelWidth - 1] != c;
    int full_rows = 0, full_columns = 0;
    for (int y = 1; y + 1 < kCellPixelHeight; ++y) full_rows += k.row[c][y] == kCellPixelWidth;
    for (int x = 1; x + 1 < kCellPixelWidth; ++x) full_columns += k.column[c][x] == kCellPixelHeight;
    line = (off_top_and_bottom && full_rows > 0 && full_rows <= 2) ||
           (off_sides && full_columns > 0 && full_columns <= 2);
    // An outline stands out from everything around it; a sliver of a colour near another's is
    // no outline.
    for (unsigned o = k.present & ~(1u << c); o != 0 && line && distances; o &= o - 1)
      line = distances->d[c][std::countr_zero(o)] >= kOutlineDistance;
    if (line) k.lines |= 1u << c;
  }

  // The blank on the main colour, then each way of showing two colours as blocks: a split at
  // each eighth of the height and of the width, a line across or down the middle, the
  // quadrants. The first of equal scores is kept, so the edges come before the quadrants.
  uint8_t none[16] = {};
  const CellMosaic blank{MosaicKind::blank, 0, static_cast<uint8_t>(main), 0};
  const Score blank_score = score_of(k, none, main, main, distances);
  CellMosaic best{};
  Score best_score{kPixels, int64_t{1} << 62};  // of the looks in two colours
  const auto consider = [&](const CellMosaic& look, const Score& s) {
    if (s.value < best_score.value) best = look, best_score = s;
  };
  const auto pairs = [&](const uint8_t (&part)[16], auto&& make) {
    for (unsigned la = k.present; la != 0; la &= la - 1)
      for (unsigned lb = k.present; lb != 0; lb &= lb - 1) {
        const int a = std::countr_zero(la), b = std::countr_zero(lb);
        if (a != b) consider(make(a, b), score_of(k, part, a, b, distances));
      }
  };
  uint8_t part[16];
  for (int eighths = 1; eighths < 8; ++eighths) {
    // Upper part: rows 0 to 2 * eighths - 1.
    for (int c = 0; c < 16; ++c) {
      int n = 0;
      for (int y = 0; y < 2 * eighths; ++y) n += k.row[c][y];
      part[c] = static_cast<uint8_t>(n);
    }
    pairs(part, [&](int a, int b) {
      return CellMosaic{MosaicKind::split, static_cast<uint8_t>(a), static_cast<uint8_t>(b),
                        static_cast<uint8_t>(eighths)};
    });
    // Left part: columns 0 to eighths - 1.
    for (int c = 0; c < 16; ++c) {
      int n = 0;
      for (int x = 0; x < eighths; ++x) n += k.column[c][x];
      part[c] = static_cast<uint8_t>(n);
    }
    pairs(part, [&](int a, int b) {
      return CellMosaic{MosaicKind::split, static_cast<uint8_t>(a), static_cast<uint8_t>(b),
                        static_cast<uint8_t>(eighths | kSplitColumns)};
    });
  }
  // A thin line through the middle of the cell (a rule, away from the edges that the splits
  // draw) is a box-drawing line: its rows (columns) in its colour, the rest in another.
  for (unsigned left = k.lines; left != 0; left &= left - 1) {
    const int c = std::countr_zero(left);
    for (const bool across : {true, false}) {
      const int length = across ? kCellPixelWidth : kCellPixelHeight;
      const int first = across ? 4 : 2, last = across ? 11 : 5;
      bool near_middle = false;
      uint8_t line_part[16] = {};
      for (int i = 0; i < (across ? kCellPixelHeight : kCellPixelWidth); ++i) {
        if ((across ? k.row[c][i] : k.column[c][i]) != length) continue;
        near_middle = near_middle || (i >= first && i <= last);
        for (int o = 0; o < 16; ++o) line_part[o] = static_cast<uint8_t>(line_part[o] + (across ? k.row[o][i] : k.column[o][i]));
      }
      if (!near_middle) continue;
      for (unsigned lb = k.present & ~(1u << c); lb != 0; lb &= lb - 1) {
        const int b = std::countr_zero(lb);
        consider(CellMosaic{MosaicKind::line, static_cast<uint8_t>(c), static_cast<uint8_t>(b),
                            across ? kLineAcross : kLineDown},
                 score_of(k, line_part, c, b, distances));
      }
    }
  }
  // Quadrants: of each pair of colours, each quarter in the one it has more of.
  for (unsigned la = k.present; la != 0; la &= la - 1)
    for (unsigned lb = k.present; lb != 0; lb &= lb - 1) {
      const int fore = std::countr_zero(la), back = std::countr_zero(lb);
      if (fore == back) continue;
      uint8_t quarters = 0;
      for (int i = 0; i < 4; ++i)
        if (quarter[i][fore] > quarter[i][back]) quarters |= static_cast<uint8_t>(1 << i);
      // Halves are splits already; none or all quarters a blank.
      if (quarters == 0 || quarters == 15 || quarters == 3 || quarters == 12 || quarters == 5 || quarters == 10)
        continue;
      for (int c = 0; c < 16; ++c) {
        int n = 0;
        for (int i = 0; i < 4; ++i)
          if (quarters >> i & 1) n += quarter[i][c];
        part[c] = static_cast<uint8_t>(n);
      }
      consider(CellMosaic{MosaicKind::quadrants, static_cast<uint8_t>(fore), static_cast<uint8_t>(back), quarters},
               score_of(k, part, fore, back, distances));
    }

  // Dots: each block of 4 x 4 pixels that is not mostly the cell's main colour shows the second
  // colour.
  const int second = most_common(k.all, k.present, main);
  uint8_t dots = 0;
  int dots_missed = 0;
  for (int dy = 0; dy < 4; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      int main_count = 0, second_count = 0;
      for (int y = dy * 4; y < dy * 4 + 4; ++y)
        for (int x = dx * 4; x < dx * 4 + 4; ++x) {
          const int c = px[y * kCellPixelWidth + x] & 15;
          main_count += c == main, second_count += c == second;
        }
      const int not_main = 16 - main_count;
      if (not_main >= kDotPixels) {
        dots |= kDotBit[dy][dx];
        dots_missed += 16 - second_count;
      } else {
        dots_missed += not_main;
      }
    }
  for (unsigned left = k.lines & ~((1u << main) | (1u << second)); left != 0; left &= left - 1)
    dots_missed += kLostLinePixels;
  const CellMosaic as_dots{MosaicKind::braille, static_cast<uint8_t>(second), static_cast<uint8_t>(main),
                           dots};
  // Detail that runs on into a neighbour (a frame's corner, the end of a shadow) is part of a
  // line: it takes the block of its line where one comes near. A speck inside the cell (a tick
  // of the clock face) keeps its dots.
  bool touches_edge = false;
  for (unsigned left = k.present & ~(1u << main); left != 0; left &= left - 1) {
    const int c = std::countr_zero(left);
    touches_edge = touches_edge || k.row[c][0] || k.row[c][kCellPixelHeight - 1] || k.column[c][0] ||
                   k.column[c][kCellPixelWidth - 1];
  }
  // (No more than a few pixels further off than the blank: the end of a line that only just
  // reaches into the cell stays small.)
  if (touches_edge && best_score.missed <= blank_score.missed + kCornerPixels) return best;
  // Where no block shows more than the blank, the dots are all the detail there is.
  if (blank_score.value <= best_score.value) return dots ? as_dots : blank;
  // Where a block holds the cell's shape the dots must be clearly nearer to be worth their gaps.
  if (best_score.missed <= kBlockTolerance) return best;
  return dots && 3 * dots_missed < 2 * best_score.missed ? as_dots : best;
}
