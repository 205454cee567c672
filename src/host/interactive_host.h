#pragma once
// What the two frontends with a person in front of them (the terminal and the window) share:
// how they wait. Each wait presents the machine first; a frame held back (at most one frame per
// retrace) is drawn after the next retrace. A request to end that the program did not take ends
// the process at its next wait for a key.
#include <algorithm>
#include <cstdint>

#include "host/host.h"
#include "host/idle_wait.h"
#include "platform/machine.h"

class InteractiveHost : public Host {
 public:
  void wait_for_input(Machine& m) final {
    if (m.end_signal) exit_process(m, 128 + m.end_signal);
    present(m);
    wait_and_read(m, idle_wait_us(m.clock, frame_deferred_));
  }

  void sleep_until(Machine& m, int64_t until_us) final {
    present(m);
    begin_explicit_wait(m.clock, until_us);
    for (;;) {
      const int64_t now = clock_now_us(m.clock);
      if (now >= until_us || m.end_signal) break;
      int64_t wait_us = until_us - now;
      if (frame_deferred_) wait_us = std::min<int64_t>(wait_us, kRetraceMicros);
      wait_and_read(m, wait_us);
      if (frame_deferred_) present(m);
    }
  }

 protected:
  // Sleeps until input arrives or timeout_us has passed, and queues the input that came.
  virtual void wait_and_read(Machine& m, int64_t timeout_us) = 0;

  // A changed screen not yet drawn: present draws it once a retrace has passed.
  bool frame_deferred_ = false;
};
