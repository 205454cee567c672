#pragma once
// The beeper: on or off and its frequency. The frontends turn this into a bell or a tone.
#include <cstdint>

struct Beeper {
  bool on = false;
  int frequency_hz = 2000;
  uint64_t starts = 0;  // counts every switch from off to on
};
