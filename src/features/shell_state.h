#pragma once
// Run-time state of the main loop.
#include <array>
#include <cstdint>

struct ShellState {
  // The entry whose line shows the selection bar; only ever a number that existed on the page
  // when it was highlighted.
  int highlighted_entry = 1;

  // Set by run_program_reference: 0 none, 1 the reference selected an entry whose command is a
  // key macro, 2 the reference is itself a key macro whose key is pending_key.
  int pending_start_reference = 0;
  uint8_t pending_key = 0;

  // 1 while the main loop handles a key; the screen saver reads it.
  int loop_busy = 0;
};
