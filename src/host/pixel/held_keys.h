#pragma once
// Keys held down since before the window had them. A window that opens while a key is still
// held (the menu's new window after a launch chosen by that key) gets the system's repeats of
// it, and the first of them looks like a fresh press. A fresh press repeats only after the
// system's repeat delay (a quarter of a second or more); one whose next repeat comes sooner was
// held before the window saw it. From then on that key presses nothing, repeats nothing and
// brings no text until it is released, so a held digit cannot launch its entry again and again.
#include <array>
#include <cstdint>

class HeldKeys {
 public:
  // The shortest delay after which a press held in this window starts to repeat.
  static constexpr uint32_t kFreshRepeatDelayMs = 200;

  // Takes a key event (scancode, pressed or released, the system's repeat flag, its time in
  // milliseconds) and says whether the window must ignore it.
  bool held_over(int scancode, bool pressed, bool repeat, uint32_t time_ms) {
    if (scancode < 0 || scancode >= kKeys) return false;
    Key& key = keys_[static_cast<std::size_t>(scancode)];
    if (!pressed) {
      const bool ignored = key.held_over;
      key = Key{};
      return ignored;
    }
    if (!repeat) {
      if (!key.held_over) key.pressed_ms = time_ms, key.seen = true;
      return key.held_over;
    }
    if (!key.seen || time_ms - key.pressed_ms < kFreshRepeatDelayMs) key.held_over = true;
    return key.held_over;
  }

 private:
  static constexpr int kKeys = 512;
  struct Key {
    uint32_t pressed_ms = 0;
    bool seen = false;       // its press came to this window
    bool held_over = false;  // held since before the window saw it
  };
  std::array<Key, kKeys> keys_{};
};
