#pragma once
// The mouse driver's registers as the frontends feed them: position in pixels, buttons,
// the pointer's visibility counter and the movement ranges (interrupt 33h functions).
#include <cstdint>

struct MouseDriver {
  bool installed = false;  // a frontend that can report a pointer sets this
  int x = 0, y = 0;
  bool left = false, right = false;
  int visible = -1;  // driver's show counter: > -1... the pointer shows at 0
  int min_x = 0, max_x = 639, min_y = 0, max_y = 399;
  uint64_t generation = 0;
};
