// TEMPORARY: replaced when the owner lands the real one
#include <cmath>
#include <cstdlib>

#include "startup/context.h"
#include "startup/header_links.h"

// Position counts sixtieths of a turn clockwise from the top, 6 degrees each, around the centre
// (56, 150). Position 15 with kind 0 therefore ends at (73, 150).
void draw_clock_hand(Context& ctx, int position, int kind, int colour, bool) {
  const double r = kind == 0 ? 17 : 10;
  const double a = position * 6 * 3.14159265358979 / 180;
  const int x1 = 56 + static_cast<int>(std::floor(r * std::sin(a) + 0.5));
  const int y1 = 150 - static_cast<int>(std::floor(r * std::cos(a) + 0.5));
  // The longer axis gives the step count, so neighbouring points are never more than one pixel
  // apart.
  const int steps = std::max(std::abs(x1 - 56), std::abs(y1 - 150));
  for (int i = 0; i <= steps; ++i) {
    const int x = 56 + (steps ? (x1 - 56) * i / steps : 0);
    const int y = 150 + (steps ? (y1 - 150) * i / steps : 0);
    ctx.machine.graphics.set(x, y, static_cast<uint8_t>(colour));
  }
  ++ctx.machine.graphics.generation;
}
