#pragma once
// Run-time state of the mouse pointer and click regions (mouse/).
// The position itself lives in the view state (mouse_x, mouse_y) so that it survives a launch.
struct MouseState {
  bool left = false;   // pressed at the last poll
  bool right = false;  // pressed at the last poll
};
