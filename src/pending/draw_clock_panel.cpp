// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"
#include "startup/header_links.h"

void draw_clock_panel(Context& ctx) {
  for (int y = 125; y < 176; ++y)
    for (int x = 20; x < 93; ++x) ctx.machine.graphics.set(x, y, 14);
  ++ctx.machine.graphics.generation;
}
