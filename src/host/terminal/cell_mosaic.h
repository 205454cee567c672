#pragma once
// How a terminal cell shows the 8 x 16 graphics pixels under a blank of the text layer: as a
// blank on one colour; as quadrants (each quarter of the cell in one of two colours: halves,
// corners, edges); or, where the detail is finer than quarters (a clock hand, a thin rule, the
// outline of a logo), as a Braille pattern of 2 x 4 dots in two colours. The choice depends on
// the pixels alone, so an unchanged cell always gets the same look and an idle screen writes
// nothing.
#include <cstdint>

enum class MosaicKind : uint8_t { blank, quadrants, braille };

struct CellMosaic {
  MosaicKind kind = MosaicKind::blank;
  // blank: bg only. quadrants: fg the quarters set in pattern, bg the others. braille: fg the
  // dots, bg the rest.
  uint8_t fg = 0, bg = 0;
  // quadrants: 1 upper left, 2 upper right, 4 lower left, 8 lower right; braille: the pattern's
  // bits (U+2800 + pattern).
  uint8_t pattern = 0;
  bool operator==(const CellMosaic&) const = default;
};

constexpr int kCellPixelWidth = 8, kCellPixelHeight = 16;

// Classifies a cell from its palette indices (row by row, 8 per row, values 0-15). When
// main_colour is given it receives the index most pixels have (the lowest of a tie).
CellMosaic classify_cell(const uint8_t (&pixels)[kCellPixelWidth * kCellPixelHeight],
                         uint8_t* main_colour = nullptr);

// The Braille character of a dot pattern.
constexpr char32_t braille_char(uint8_t dots) { return char32_t{0x2800} + dots; }
// The block element of a quadrant pattern (1-14; ' ' for 0, the full block for 15).
char32_t quadrant_char(uint8_t pattern);
