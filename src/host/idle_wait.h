#pragma once
// How long an interactive frontend sleeps when the program waits for a key and none is there:
// until the next whole second of the clock (the idle tick's next work), or one retrace while an
// animation runs (an explicit wait ended less than 0.1 s ago) or a frame is still to be drawn.
#include <algorithm>
#include <cstdint>

#include "platform/clock.h"

inline int64_t idle_wait_us(const Clock& clock, bool frame_deferred) {
  constexpr int64_t kAnimationWindowUs = 100000;
  const int64_t now = clock_now_us(clock);
  int64_t timeout_us = now - clock.last_explicit_wait_end_us < kAnimationWindowUs
                           ? kRetraceMicros
                           : 1000000 - now % 1000000 + 1000;
  if (frame_deferred) timeout_us = std::min<int64_t>(timeout_us, kRetraceMicros);
  return timeout_us;
}
