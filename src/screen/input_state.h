#pragma once
// Run-time state of the keyboard tables, FEP switching and the line editor's edit_cursor (screen/).
#include <array>
#include <cstdint>

#include "platform/keyboard.h"

// The layout the console's key-definition service reads and writes for all keys at once:
// f1-f10 (16 bytes each), SHIFT + f1-f10 (16 bytes each), then eleven special keys of 6 bytes.
using KeyDefinitionTable = KeyDefinitions;

struct InputState {
  KeyDefinitionTable saved_key_definitions{};  // the console's own, as found at start-up
  KeyDefinitionTable own_key_definitions{};    // the program's single-byte codes
  bool fep_switched_on = false;                // the program has switched the FEP on for a field
  bool fep_state_at_open = false;              // what the FEP kit found when it was opened
  // The line editor's cursor: a byte index into the edited text, shared with the callers.
  int edit_cursor = 0;
};
