#include "host/terminal/cell_mosaic.h"

#include <algorithm>
#include <utility>

namespace {

// A stray pixel (a speck of a pattern, the tip of a neighbour's line) does not make a cell
// worth a mosaic of its own; two pixels together (a tick of the clock face) do.
constexpr int kStrayPixels = 1;
// Quarters that miss at most this many pixels are drawn as quarters, even where dots would fit
// better: a solid edge reads better than dots.
constexpr int kQuadrantTolerance = 16;
// A Braille dot (a block of 4 x 4 pixels) is set when this many of its pixels are not the
// cell's main colour: a one-pixel line crossing the block's corner sets it.
constexpr int kDotPixels = 2;

// The Braille bit of the dot in column dx (0-1) and row dy (0-3).
constexpr uint8_t kDotBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

template <int N>
int most_common(const int (&count)[N], int except) {
  int best = -1;
  for (int i = 0; i < N; ++i)
    if (i != except && (best < 0 || count[i] > count[best])) best = i;
  return best;
}

}  // namespace

char32_t quadrant_char(uint8_t pattern) {
  static constexpr char32_t kChar[16] = {U' ',   0x2598, 0x259D, 0x2580, 0x2596, 0x258C, 0x259E, 0x259B,
                                         0x2597, 0x259A, 0x2590, 0x259C, 0x2584, 0x2599, 0x259F, 0x2588};
  return kChar[pattern & 15];
}

CellMosaic classify_cell(const uint8_t (&px)[kCellPixelWidth * kCellPixelHeight]) {
  int all[16] = {}, quarter[4][16] = {};
  for (int y = 0; y < kCellPixelHeight; ++y)
    for (int x = 0; x < kCellPixelWidth; ++x) {
      const int c = px[y * kCellPixelWidth + x] & 15;
      ++all[c];
      ++quarter[(y < kCellPixelHeight / 2 ? 0 : 2) + (x < kCellPixelWidth / 2 ? 0 : 1)][c];
    }
  const int main = most_common(all, -1);
  const int others = kCellPixelWidth * kCellPixelHeight - all[main];
  if (others <= kStrayPixels) return CellMosaic{MosaicKind::blank, 0, static_cast<uint8_t>(main), 0};

  // Quarters: each quarter in its own main colour; where that makes more than two colours, the
  // two that cover most of the quarters between them.
  constexpr int kQuarterPixels = kCellPixelWidth * kCellPixelHeight / 4;
  int q[4];
  for (int i = 0; i < 4; ++i) q[i] = most_common(quarter[i], -1);
  int back = q[0], fore = -1, best_cover = -1;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      if (q[a] >= q[b]) continue;
      int cover = 0;
      for (int i = 0; i < 4; ++i) cover += std::max(quarter[i][q[a]], quarter[i][q[b]]);
      if (cover > best_cover) best_cover = cover, back = q[a], fore = q[b];
    }
  // The background is the cell's main colour where it is one of the two, so that one picture
  // has one description.
  if (fore == main) std::swap(fore, back);
  int quarters_missed = 0;
  uint8_t quarters = 0;
  if (fore >= 0) {
    for (int i = 0; i < 4; ++i) {
      const int c = quarter[i][fore] > quarter[i][back] ? fore : back;
      if (c == fore) quarters |= static_cast<uint8_t>(1 << i);
      quarters_missed += kQuarterPixels - quarter[i][c];
    }
  } else {
    quarters_missed = others;
  }
  const CellMosaic as_quarters{MosaicKind::quadrants, static_cast<uint8_t>(fore < 0 ? 0 : fore),
                               static_cast<uint8_t>(back), quarters};
  if (fore >= 0 && quarters_missed <= kQuadrantTolerance) return as_quarters;

  // Dots: each block of 4 x 4 pixels that is not mostly the cell's main colour shows the second
  // colour.
  const int second = most_common(all, main);
  uint8_t dots = 0;
  int dots_missed = 0;
  for (int dy = 0; dy < 4; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      int not_main = 0, second_count = 0;
      for (int y = dy * 4; y < dy * 4 + 4; ++y)
        for (int x = dx * 4; x < dx * 4 + 4; ++x) {
          const int c = px[y * kCellPixelWidth + x] & 15;
          not_main += c != main;
          second_count += c == second;
        }
      if (not_main >= kDotPixels) {
        dots |= kDotBit[dy][dx];
        dots_missed += 16 - second_count;
      } else {
        dots_missed += not_main;
      }
    }
  // Where the quarters hold the cell's shape the dots must be much nearer to be worth their
  // gaps; where the quarters would be one colour the dots are all the detail there is.
  const CellMosaic as_dots{MosaicKind::braille, static_cast<uint8_t>(second), static_cast<uint8_t>(main),
                           dots};
  if (fore < 0) return dots ? as_dots : CellMosaic{MosaicKind::blank, 0, static_cast<uint8_t>(main), 0};
  return dots && 2 * dots_missed < quarters_missed ? as_dots : as_quarters;
}
