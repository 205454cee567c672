#include "host/terminal/cell_mosaic.h"

#include <algorithm>
#include <bit>
#include <cstring>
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

// Pixels are counted eight at a time, a row of a cell in one word (a byte each, values 0-15):
// the pixels of a colour become a 1 in their bytes, the rows of a part of the cell are added
// byte by byte, and one multiplication sums a word's bytes. A cell has few colours, so a pass
// for each colour beats a count pixel by pixel.
constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kLeftHalf = 0x00000000FFFFFFFFull, kRightHalf = 0xFFFFFFFF00000000ull;

// 1 in each byte of the row whose pixel is the colour, else 0.
uint64_t pixels_of(uint64_t row, int colour) {
  const uint64_t x = row ^ (static_cast<uint64_t>(colour) * kEveryByte);  // 0 where the pixel is that colour
  return (~((x + 0x7F7F7F7F7F7F7F7Full) | x) & 0x8080808080808080ull) >> 7;
}

// The sum of a word's bytes (while every partial sum stays below 256).
uint8_t byte_sum(uint64_t v) { return static_cast<uint8_t>((v * kEveryByte) >> 56); }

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

char32_t quadrant_char(uint8_t pattern) {
  static constexpr char32_t kChar[16] = {U' ',   0x2598, 0x259D, 0x2580, 0x2596, 0x258C, 0x259E, 0x259B,
                                         0x2597, 0x259A, 0x2590, 0x259C, 0x2584, 0x2599, 0x259F, 0x2588};
  return kChar[pattern & 15];
}

CellMosaic classify_cell(const uint8_t (&px)[kCellPixelWidth * kCellPixelHeight], uint8_t* main_colour) {
  // A row's first pixel is the lowest byte of its word (the halves below depend on it).
  static_assert(kCellPixelWidth == 8 && kCellPixelHeight == 16 && std::endian::native == std::endian::little);
  uint64_t rows[kCellPixelHeight], uncounted[kCellPixelHeight];
  for (int y = 0; y < kCellPixelHeight; ++y) {
    std::memcpy(&rows[y], px + y * kCellPixelWidth, sizeof rows[y]);
    rows[y] &= 0x0F0F0F0F0F0F0F0Full;
    uncounted[y] = kEveryByte;
  }
  // Each colour in turn, the colour of the first pixel not yet counted.
  uint8_t all[16] = {}, quarter[4][16] = {};  // pixel counts of each colour (at most 128)
  unsigned present = 0;
  for (int first_row = 0;;) {
    while (first_row < kCellPixelHeight && uncounted[first_row] == 0) ++first_row;
    if (first_row == kCellPixelHeight) break;
    const int c = static_cast<int>(rows[first_row] >> (std::countr_zero(uncounted[first_row]) & ~7)) & 15;
    present |= 1u << c;
    uint64_t upper = 0, lower = 0;
    for (int y = 0; y < kCellPixelHeight; ++y) {
      const uint64_t ones = pixels_of(rows[y], c);
      uncounted[y] &= ~ones;
      (y < kCellPixelHeight / 2 ? upper : lower) += ones;
    }
    quarter[0][c] = byte_sum(upper & kLeftHalf), quarter[1][c] = byte_sum(upper & kRightHalf);
    quarter[2][c] = byte_sum(lower & kLeftHalf), quarter[3][c] = byte_sum(lower & kRightHalf);
    all[c] = static_cast<uint8_t>(byte_sum(upper) + byte_sum(lower));
  }
  const int main = most_common(all, present, -1);
  if (main_colour) *main_colour = static_cast<uint8_t>(main);
  const int others = kCellPixelWidth * kCellPixelHeight - all[main];
  if (others <= kStrayPixels) return CellMosaic{MosaicKind::blank, 0, static_cast<uint8_t>(main), 0};

  // Quarters: each quarter in its own main colour; where that makes more than two colours, the
  // two that cover most of the quarters between them.
  constexpr int kQuarterPixels = kCellPixelWidth * kCellPixelHeight / 4;
  int q[4];
  for (int i = 0; i < 4; ++i) q[i] = most_common(quarter[i], present, -1);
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
  const int second = most_common(all, present, main);
  uint8_t dots = 0;
  int dots_missed = 0;
  for (int dy = 0; dy < 4; ++dy) {
    uint64_t main_ones = 0, second_ones = 0;
    for (int y = dy * 4; y < dy * 4 + 4; ++y) {
      main_ones += pixels_of(rows[y], main);
      second_ones += pixels_of(rows[y], second);
    }
    for (int dx = 0; dx < 2; ++dx) {
      const uint64_t half = dx == 0 ? kLeftHalf : kRightHalf;
      const int not_main = 16 - byte_sum(main_ones & half), second_count = byte_sum(second_ones & half);
      if (not_main >= kDotPixels) {
        dots |= kDotBit[dy][dx];
        dots_missed += 16 - second_count;
      } else {
        dots_missed += not_main;
      }
    }
  }
  // Where the quarters hold the cell's shape the dots must be much nearer to be worth their
  // gaps; where the quarters would be one colour the dots are all the detail there is.
  const CellMosaic as_dots{MosaicKind::braille, static_cast<uint8_t>(second), static_cast<uint8_t>(main),
                           dots};
  if (fore < 0) return dots ? as_dots : CellMosaic{MosaicKind::blank, 0, static_cast<uint8_t>(main), 0};
  return dots && 2 * dots_missed < quarters_missed ? as_dots : as_quarters;
}
