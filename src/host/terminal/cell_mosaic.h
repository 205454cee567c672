#pragma once
// How a terminal cell shows the 8 x 16 graphics pixels under a blank of the text layer: as a
// blank on one colour; split in two at an eighth of its height or width (the one-eighth blocks
// along an edge, the half blocks, the shadows beside and under a box), so that a frame line or a
// shadow joins its neighbours into one line in any font; as a box-drawing line through its
// middle; as quadrants (corners); or, where the detail is finer than any of these (a clock hand,
// the outline of a logo), as a Braille pattern of 2 x 4 dots in two colours. The choice depends
// on the pixels and the palette alone, so an unchanged cell always gets the same look and an idle
// screen writes nothing.
#include <cstdint>

enum class MosaicKind : uint8_t { blank, split, line, quadrants, braille };

struct CellMosaic {
  MosaicKind kind = MosaicKind::blank;
  // blank: bg only. split: fg the upper (left) part, bg the lower (right) part. line: fg the
  // line, bg the rest. quadrants: fg the quarters set in pattern, bg the others. braille: fg the
  // dots, bg the rest.
  uint8_t fg = 0, bg = 0;
  // split: the first part's size in eighths (1-7), plus kSplitColumns when the cell is split
  // into a left and a right part; line: kLineAcross (a horizontal line) or kLineDown;
  // quadrants: 1 upper left, 2 upper right, 4 lower left, 8 lower right; braille: the pattern's
  // bits (U+2800 + pattern).
  uint8_t pattern = 0;
  bool operator==(const CellMosaic&) const = default;
};

constexpr uint8_t kSplitColumns = 8;
constexpr uint8_t kLineAcross = 1, kLineDown = 2;

constexpr int kCellPixelWidth = 8, kCellPixelHeight = 16;

// How far apart the palette's colours look (0 the same, 255 black and white): among looks that
// miss as many pixels, the one whose wrong pixels look nearest to what they should be.
struct ColourDistances {
  uint8_t d[16][16] = {};
};
ColourDistances colour_distances(const uint32_t (&rgb)[16]);

// Classifies a cell from its palette indices (row by row, 8 per row, values 0-15). When
// main_colour is given it receives the index most pixels have (the lowest of a tie).
CellMosaic classify_cell(const uint8_t (&pixels)[kCellPixelWidth * kCellPixelHeight],
                         uint8_t* main_colour = nullptr, const ColourDistances* distances = nullptr);

// The Braille character of a dot pattern.
constexpr char32_t braille_char(uint8_t dots) { return char32_t{0x2800} + dots; }
// The block element of a quadrant pattern (1-14; ' ' for 0, the full block for 15).
char32_t quadrant_char(uint8_t pattern);
