/*
 * Builds the sixteen-entry start palette from eight colours used twice: entry 9 equals entry 1.
 */
#include "platform/graphics.h"

Palette default_palette() {
  static constexpr Rgb4 eight[8] = {{0, 0, 0},  {0, 0, 15},  {15, 0, 0},  {15, 0, 15},
                                    {0, 15, 0}, {0, 15, 15}, {15, 15, 0}, {15, 15, 15}};
  Palette p;
  for (int i = 0; i < 16; ++i) p[i] = eight[i % 8];
  return p;
}
