// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"
#include "startup/header_links.h"

void beep(Context& ctx, int frequency_hz, int frames) {
  Beeper& b = ctx.machine.beeper;
  b.frequency_hz = frequency_hz;
  if (!b.on) ++b.starts;
  b.on = true;
  if (frames > 1)
    ctx.host.sleep_until(ctx.machine, clock_now_us(ctx.machine.clock) + (frames - 1) * kRetraceMicros);
  b.frequency_hz = 2000;
  b.on = false;
}
