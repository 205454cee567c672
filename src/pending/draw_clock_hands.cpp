// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"
#include "startup/header_links.h"

void draw_clock_hands(Context& ctx, int hour, int minute, int colour) {
  draw_clock_hand(ctx, (hour % 12) * 5 + minute / 12, 1, colour, true);
  draw_clock_hand(ctx, minute, 0, colour, true);
}
