// TEMPORARY: replaced when the owner lands the real one
#include <cstdint>

#include "startup/context.h"

uint8_t wait_key(Context& ctx, bool) {
  while (ctx.machine.keys.empty()) ctx.host.wait_for_input(ctx.machine);
  return ctx.machine.keys.take();
}
