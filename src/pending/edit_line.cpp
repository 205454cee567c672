// TEMPORARY: replaced when the owner lands the real one
#include <cstring>

#include "screen/console_ops.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "startup/context.h"

// Handles first_key before it polls for more, and edits text in place. Return gives 13, another
// control key gives its own code, and 0 (no key) just polls again.
int edit_line(Context& ctx, KeyCode first_key, char* text, int capacity, int column, int row,
              int, int colour) {
  int key = first_key;
  for (;;) {
    int n = static_cast<int>(std::strlen(text));
    if (key == kKeyReturn) return 13;
    if (key == kKeyBackspace) {
      if (n > 0) {
        text[n - 1] = '\0';
        fill_blanks_in_window(ctx, column + n - 1, row, colour, 1);
      }
    } else if (key >= 0x20) {
      // Capacity leaves out the closing NUL, so text needs capacity + 1 bytes.
      if (n < capacity) {
        text[n] = static_cast<char>(key);
        text[n + 1] = '\0';
        put_text_in_window(ctx, column, row, colour, text);
        // Here storing the 56th byte ends the edit at once.
        if (capacity == 57 && n + 1 >= 56) return -1;
      }
    } else if (key != 0) {
      return key;
    }
    key = poll_key(ctx);
  }
}
