#pragma once
// Console state of the text library: the current window (absolute, inclusive corners), the
// cursor (window-relative, 1-based), the current attribute byte, the cursor shape and the
// state switched by the console escape sequences the program writes.
// The console operations themselves (set_window, write_at_cursor, ...) are in screen/console_ops.h.
#include <array>
#include <cstdint>

#include "platform/keyboard.h"

struct ConsoleState {
  int left = 1, top = 1, right = 80, bottom = 25;
  int cursor_column = 1, cursor_row = 1;  // relative to the window
  uint8_t attribute = 0xE1;               // white, visible
  int cursor_shape = 1;                   // 0 hidden, 1 block, 2 underline
  bool cursor_visible = true;             // "\x1b[>5h" hides, "\x1b[>5l" shows
  bool function_key_line = true;          // "\x1b[>1h" hides, "\x1b[>1l" shows
  bool kanji_mode = false;                // "\x1b)0"
  bool lines_25 = true;                   // "\x1b[>3l"
  // True between screen_setup and screen_restore: the program owns the whole screen. Outside it,
  // console output is also passed to the host's normal screen.
  bool full_screen = false;
  // What each programmable key sends, in the 386-byte layout of the key-definition service
  // (f1-f10, SHIFT + f1-f10 at 16 bytes each, then eleven special keys at 6 bytes each).
  // The program installs its single-byte codes here at start-up and puts these back at exit.
  KeyDefinitions key_definitions{};

  // Console output that arrived in pieces: an escape sequence or a lead byte still open.
  char escape[16] = {};
  int escape_length = 0;
  int pending_lead = -1;
};
