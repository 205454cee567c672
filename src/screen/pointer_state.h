#pragma once
// Run-time state of the mouse pointer and click regions (mouse/).
// The position itself lives in the view state (mouse_x, mouse_y) so that it survives a launch.
#include <array>
#include <cstdint>

#include "platform/mouse_driver.h"

struct MouseState {
  bool left = false;   // pressed at the last poll
  bool right = false;  // pressed at the last poll

  MouseRegisters regs;  // the register block of the last driver call

  // The arrow pointer: where it was last drawn, whether the pixels under it must be saved
  // afresh before it is drawn again (the save-under holds nothing valid while this is set),
  // and those pixels, 11 columns by 18 rows from the drawn position.
  int drawn_x = 20;
  int drawn_y = 0;
  bool need_save = true;
  std::array<uint8_t, MouseDriver::kArrowWidth * MouseDriver::kArrowHeight> save_under{};
  // Drawing the arrow now is no activity of the user: the arrow's own activity tick is running,
  // or the clock's hands are being drawn under it (QuietPointer).
  bool activity_off = false;

  // The pointer position the main loop saw at its previous pass (the bar follows the pointer
  // only when it moves).
  int menu_seen_x = -1;
  int menu_seen_y = -1;
};
