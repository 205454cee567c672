#pragma once
// The key queue of the console and the SHIFT state that a frontend reports.
#include <cstdint>
#include <deque>

struct KeyQueue {
  std::deque<uint8_t> pending;
  bool shift_held = false;  // only the window and the headless driver can know a bare SHIFT

  bool empty() const { return pending.empty(); }
  void push(uint8_t key) { pending.push_back(key); }
  // One byte without waiting; 0 when none is pending.
  uint8_t take() {
    if (pending.empty()) return 0;
    uint8_t k = pending.front();
    pending.pop_front();
    return k;
  }
};
