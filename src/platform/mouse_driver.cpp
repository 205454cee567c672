/*
 * Keeps the pointer state that frontends feed and the program reads through driver calls. Both
 * sides clamp to the same movement ranges, so a narrowed range moves the pointer inside at once.
 */
#include "platform/mouse_driver.h"

#include <algorithm>

namespace {

void clamp_position(MouseDriver& d) {
  d.x = std::clamp(d.x, d.min_x, d.max_x);
  d.y = std::clamp(d.y, d.min_y, d.max_y);
}

// A range call with its ends in either order, as drivers accept them.
void set_range(int& lo, int& hi, uint16_t a, uint16_t b) {
  // The signed cast makes FFFFh count as -1; sorting the ends keeps min <= max, which std::clamp
  // requires.
  const int first = static_cast<int16_t>(a), second = static_cast<int16_t>(b);
  lo = std::min(first, second);
  hi = std::max(first, second);
}

}  // namespace

bool move_mouse_to(MouseDriver& d, int x, int y) {
  const int nx = std::clamp(x, d.min_x, d.max_x), ny = std::clamp(y, d.min_y, d.max_y);
  // Compared after clamping, so pushing on against an edge reports no movement.
  const bool moved = nx != d.x || ny != d.y;
  d.x = nx;
  d.y = ny;
  return moved;
}

void mouse_interrupt(MouseDriver& d, MouseRegisters& r) {
  if (!d.installed) return;
  switch (r.ax) {
    case 0x00:
      // A reset hides the pointer but keeps its position, clamped to the full screen.
      d.visible = -1;
      d.min_x = 0, d.max_x = 639, d.min_y = 0, d.max_y = 399;
      d.left = d.right = false;
      clamp_position(d);
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case 0x01:
      // The counter stops at 0, so extra shows do not add up, but two hides need two shows.
      if (d.visible < 0) ++d.visible;
      break;
    case 0x02:
      --d.visible;
      break;
    case 0x03:
      clamp_position(d);
      r.ax = d.left ? 0xFFFF : 0;
      r.bx = d.right ? 0xFFFF : 0;
      r.cx = static_cast<uint16_t>(d.x);
      r.dx = static_cast<uint16_t>(d.y);
      return;  // a read changes nothing
    case 0x04:
      d.x = static_cast<int16_t>(r.cx);
      d.y = static_cast<int16_t>(r.dx);
      clamp_position(d);
      break;
    case 0x07:
    case 0x10:
      set_range(d.min_x, d.max_x, r.cx, r.dx);
      clamp_position(d);
      break;
    case 0x08:
    case 0x11:
      set_range(d.min_y, d.max_y, r.cx, r.dx);
      clamp_position(d);
      break;
    default:
      return;
  }
  ++d.generation;
}
