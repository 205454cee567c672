// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"

void set_text_colour(Context& ctx, int colour, bool reverse) {
  if (colour >= 0 && colour <= 7) ctx.machine.console.attribute = static_cast<uint8_t>(colour * 32 + 1 + (reverse ? 4 : 0));
}
