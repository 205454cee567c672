#include "screen/line_editor.h"

#include <cstring>

#include "screen/console_ops.h"
#include "screen/screen_context.h"
#include "screen/text_screen.h"

namespace {

bool is_lead_byte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail_byte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

bool is_single(const char* text, int index) { return shift_jis_byte_class(text, index) == ByteClass::single; }

// The trail byte of a double-byte character: the FEP delivers both bytes together, but a
// keyboard may deliver them a poll apart, so this waits (with the tick running) for the next
// byte. Returns 0 and leaves that byte in *other when it is no trail byte.
uint8_t read_trail_byte(ScreenContext& ctx, KeyCode* other) {
  KeyCode next;
  do next = poll_key(ctx);
  while (next == kKeyNone);
  if (is_trail_byte(next)) return next;
  *other = next;
  return 0;
}

}  // namespace

ByteClass shift_jis_byte_class(const char* text, int index) {
  if (index < 0) return ByteClass::none;
  ByteClass c = ByteClass::none;
  for (int i = 0; i <= index; ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (b == 0) return ByteClass::none;
    if (c == ByteClass::lead)
      c = is_trail_byte(b) ? ByteClass::trail : ByteClass::invalid;
    else
      c = is_lead_byte(b) ? ByteClass::lead : ByteClass::single;
  }
  return c;
}

int edit_line(ScreenContext& ctx, KeyCode first_key, char* text, int capacity, int column, int row, int start,
              int colour) {
  int& cursor = ctx.input.edit_cursor;
  const bool form = start >= 0;
  int length = static_cast<int>(std::strlen(text));
  cursor = form ? (start < length ? start : length) : length;
  set_text_colour(ctx, colour, 0);

  KeyCode key = first_key;
  for (;;) {
    move_cursor(ctx, column + cursor, row);
    KeyCode next = kKeyNone;  // a key that arrived in place of a trail byte
    if (key > 31) {
      bool lead = is_lead_byte(key);
      bool fits = length < capacity && (!lead || length < capacity - 1);
      uint8_t trail = 0;
      // A lead byte brings its trail byte; a character that does not fit is dropped whole.
      if (lead) trail = read_trail_byte(ctx, &next);
      if (fits && (!lead || trail != 0)) {
        int width = lead ? 2 : 1;
        std::memmove(text + cursor + width, text + cursor, static_cast<std::size_t>(length - cursor + 1));
        text[cursor] = static_cast<char>(key);
        if (lead) text[cursor + 1] = static_cast<char>(trail);
        write_at_cursor(ctx, text + cursor);
        cursor += width;
        length += width;
        // The line-input dialog scrolls its 57-byte view at this point.
        if (capacity == 57 && length + 1 == 57) return kEditOffLeft;
      }
      console_write(ctx, "\x1b[>5l");
    } else if ((key == kKeyBackspace && cursor > 0) || (key == kKeyDel && length > 0 && cursor < length)) {
      int old_length = length;
      if (key == kKeyBackspace) {
        --cursor;
        write_at_cursor(ctx, "\b");
      }
      --length;
      int width = 1;
      if (!is_single(text, cursor)) {
        if (key == kKeyBackspace && cursor > 0) {
          --cursor;
          write_at_cursor(ctx, "\b");
        }
        // A lone lead byte at the very end has no trail to take with it.
        if (cursor + 2 <= old_length) {
          --length;
          width = 2;
        }
      }
      std::memmove(text + cursor, text + cursor + width,
                   static_cast<std::size_t>(old_length - cursor - width + 1));
      write_at_cursor(ctx, text + cursor);
      fill_blanks_in_window(ctx, column + length, row, colour, width);
    } else if (key == kKeyBackspace || key == kKeyDel) {
      if (key == kKeyBackspace && form) return kEditBackspaceAtStart;
    } else if (key == kKeyLeft) {
      --cursor;
      if (cursor >= 0 && !is_single(text, cursor)) --cursor;
      if (cursor < 0) {
        if (form) return kEditOffLeft;
        cursor = 0;
      }
    } else if (key == kKeyRight) {
      if (cursor == length - 1 && is_single(text, cursor))
        cursor = length;
      else
        cursor += is_single(text, cursor) ? 1 : 2;
      if (cursor > length) {
        if (form) return kEditOffRight;
        cursor = length;
      }
    } else if (key == kKeyReturn) {
      return form ? cursor * 100 : kEditReturn;
    } else if (key == kKeyNone) {
      if (ctx.model.settings.mouse && (ctx.mouse.left || ctx.mouse.right)) return kEditMouse;
    } else {
      return key;
    }
    key = next != kKeyNone ? next : poll_key(ctx);
  }
}
