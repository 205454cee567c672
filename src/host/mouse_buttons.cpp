/*
 * Keeps two flags per button between waits, so that a release following a press in the same batch
 * is only noted by feed and carried out by apply_deferred.
 */
#include "host/mouse_buttons.h"

void MouseButtonFeed::feed(MouseDriver& d, MouseButton button, bool press) {
  bool& held = button == MouseButton::left ? d.left : d.right;
  State& s = state_[button == MouseButton::left ? 0 : 1];
  if (press) {
    held = true;
    s.pressed_in_batch = true;
    // Press, release, press in one batch must end with the button held.
    s.release_deferred = false;
  } else if (s.pressed_in_batch) {
    s.release_deferred = true;
  } else {
    held = false;
  }
  ++d.generation;
}

void MouseButtonFeed::apply_deferred(MouseDriver& d) {
  if (state_[0].release_deferred) d.left = false, ++d.generation;
  if (state_[1].release_deferred) d.right = false, ++d.generation;
  state_[0] = state_[1] = State{};
}

void MouseButtonFeed::release_all(MouseDriver& d) {
  if (d.left || d.right) ++d.generation;
  d.left = d.right = false;
  state_[0] = state_[1] = State{};
}
