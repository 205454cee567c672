#pragma once
// Mouse buttons as a frontend feeds them into the driver between two polls of the program. A
// press and its release that both arrive before the program looks again would never be seen, so
// the release is held back until the frontend's next wait: the program sees the press first.
#include "platform/mouse_driver.h"

enum class MouseButton : uint8_t { left, right };

class MouseButtonFeed {
 public:
  // A press or release of button, reported now.
  void feed(MouseDriver& driver, MouseButton button, bool press);
  // Called at the start of each wait: releases held back since the last one take effect.
  void apply_deferred(MouseDriver& driver);
  // Both buttons up at once (the window lost the focus, say).
  void release_all(MouseDriver& driver);

 private:
  struct State {
    bool pressed_in_batch = false;
    bool release_deferred = false;
  };
  State state_[2];
};
