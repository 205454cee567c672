#include "mouse/mouse.h"

#include <algorithm>

#include "startup/context.h"

namespace {

// The range the program keeps the pointer in while it runs: the arrow (11 x 18 pixels from
// its hot spot) stays wholly on the screen.
constexpr int kRunningMaxX = 628;
constexpr int kRunningMaxY = 383;

void set_ranges(MouseDriver& driver, int max_x, int max_y) {
  driver.min_x = 0;
  driver.max_x = max_x;
  driver.min_y = 0;
  driver.max_y = max_y;
  driver.x = std::clamp(driver.x, driver.min_x, driver.max_x);
  driver.y = std::clamp(driver.y, driver.min_y, driver.max_y);
}

}  // namespace

void init_mouse(Context& ctx) {
  MouseDriver& driver = ctx.machine.mouse;
  if (!driver.installed) {
    ctx.model.settings.mouse = false;
    return;
  }
  // Reset, then hide the driver's own pointer: the program draws its own arrow.
  driver.visible = -1;
  driver.left = driver.right = false;
  set_ranges(driver, kRunningMaxX, kRunningMaxY);
  ++driver.generation;
}

void release_mouse(Context& ctx) {
  MouseDriver& driver = ctx.machine.mouse;
  if (!driver.installed) return;
  set_ranges(driver, 639, 399);
  driver.visible = -1;
  ++driver.generation;
}

void set_mouse_position(Context& ctx, int x, int y) {
  MouseDriver& driver = ctx.machine.mouse;
  driver.x = std::clamp(x, driver.min_x, driver.max_x);
  driver.y = std::clamp(y, driver.min_y, driver.max_y);
  ++driver.generation;
}

void poll_mouse(Context& ctx, bool draw) {
  const MouseDriver& driver = ctx.machine.mouse;
  ctx.model.view.mouse_x = static_cast<int16_t>(std::clamp(driver.x, driver.min_x, driver.max_x));
  ctx.model.view.mouse_y = static_cast<int16_t>(std::clamp(driver.y, driver.min_y, driver.max_y));
  ctx.mouse.left = driver.left;
  ctx.mouse.right = driver.right;
  (void)draw;  // the arrow pointer is drawn by the pointer code once it follows the position
}
