#include "screen/dialogs.h"

#include <cstring>

#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/line_editor.h"
#include "screen/panels.h"
#include "screen/pointer.h"
#include "screen/screen_context.h"
#include "screen/text_screen.h"

namespace {

// The working copy of input_line: 80 bytes, so at most 79 of text.
constexpr int kWorkingCopy = 80;
constexpr int kMaxText = kWorkingCopy - 1;

bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Length of the longest prefix of text of at most limit bytes that ends on a character boundary.
std::size_t boundary_length(const char* text, std::size_t limit) {
  std::size_t i = 0;
  while (text[i] != '\0') {
    std::size_t n = (is_lead(static_cast<unsigned char>(text[i])) && text[i + 1] != '\0') ? 2 : 1;
    if (i + n > limit) break;
    i += n;
  }
  return i;
}

void copy_cut(char* out, const char* text, std::size_t limit) {
  std::size_t n = boundary_length(text, limit);
  std::memmove(out, text, n);
  out[n] = '\0';
}

int list_row(int item, bool double_spacing) { return double_spacing ? 2 * item + 1 : item + 2; }
// What a click in the line-input dialog stands for: a left click on its input rows accepts
// (RETURN), a right click or a left click anywhere else cancels (ESC). A left click on the title
// row keeps the key and sets title, for the caller to act on. Without a click the key stands.
int line_input_click(ScreenContext& ctx, int key, bool& title) {
  title = false;
  if (!button_down(ctx)) return key;
  const int region = line_input_hit(ctx.model.view.mouse_x, ctx.model.view.mouse_y);
  const bool left = !ctx.mouse.right;
  if (left && region == 3) {
    title = true;
    return key;
  }
  settle_mouse_click(ctx);
  return left && region == 1 ? kKeyReturn : kKeyEscape;
}

// The password field: the same keys as a stand-alone field of the line editor for typing,
// BS, RETURN and ESC, but the field shows one asterisk per byte and never the text.
int masked_input(ScreenContext& ctx, char* text, int column, int row, int capacity, int colour) {
  char copy[kWorkingCopy] = {};
  copy_cut(copy, text, static_cast<std::size_t>(capacity));
  set_cursor_and_fep(ctx, 1, false, false);
  int result = 0;
  for (;;) {
    const std::size_t length = std::strlen(copy);
    char shown[kWorkingCopy] = {};
    std::memset(shown, '*', length);
    fill_blanks_in_window(ctx, column, row, colour, capacity + 1);
    put_text_in_window(ctx, column, row, colour, shown);
    move_cursor(ctx, column + static_cast<int>(length), row);

    bool title_click = false;  // the password field has no command list to open
    const int key = line_input_click(ctx, poll_key(ctx), title_click);
    if (key == kKeyReturn) {
      std::strcpy(text, copy);
      result = 1;
      break;
    }
    if (key == kKeyEscape) break;
    if (key == kKeyBackspace) {
      // Back over the last character, both bytes of a double-byte one.
      std::size_t i = 0, last = 0;
      while (i < length) {
        last = i;
        i += (is_lead(static_cast<unsigned char>(copy[i])) && i + 1 < length) ? 2 : 1;
      }
      copy[last] = '\0';
      continue;
    }
    if (key < 0x20 || key == 0x7F) continue;
    if (is_lead(static_cast<unsigned char>(key))) {
      // Both bytes of a double-byte character arrive together.
      int trail = 0;
      while (trail == 0) trail = poll_key(ctx);
      if (length + 2 <= static_cast<std::size_t>(capacity)) {
        copy[length] = static_cast<char>(key);
        copy[length + 1] = static_cast<char>(trail);
      }
    } else if (length + 1 <= static_cast<std::size_t>(capacity)) {
      copy[length] = static_cast<char>(key);
    }
  }
  set_cursor_and_fep(ctx, 0, false, false);
  return result;
}

}  // namespace

void print_item_label(ScreenContext& ctx, int n) {
  if (n >= 10)
    print_at_cursor(ctx, "[%c]", n + 55);
  else
    print_at_cursor(ctx, "[%d]", n);
}

void mark_list_item(ScreenContext& ctx, int new_item, int old_item, int colour, int double_spacing) {
  set_text_colour(ctx, colour, 0);
  move_cursor(ctx, 3, list_row(old_item, double_spacing));
  print_item_label(ctx, old_item);
  set_text_colour(ctx, colour, 1);
  move_cursor(ctx, 3, list_row(new_item, double_spacing));
  print_item_label(ctx, new_item);
  set_text_colour(ctx, colour, 0);
}

void draw_yes_no(ScreenContext& ctx, int selected, int column, int row) {
  const int colour = role(ctx, kRoleWindowText);
  put_text_in_window(ctx, column, row, colour + (selected ? 8 : 0), "ＹＥＳ"_sjis);
  put_text_in_window(ctx, column + 10, row, colour + (selected ? 0 : 8), "ＮＯ"_sjis);
}

int ask_yes_no(ScreenContext& ctx, int column, int row, int initial) {
  int choice = initial ? 1 : 0;
  for (;;) {
    draw_yes_no(ctx, choice, column, row);
    const int key = fold_key(poll_key(ctx));
    if (ctx.model.settings.mouse) {
      // The reverse mark follows the pointer over either button; a left click there takes it.
      const int over = yes_no_hit(ctx.model.view.mouse_x, ctx.model.view.mouse_y, row - 5);
      if (over != 2) choice = over;
      if (ctx.mouse.left && over != 2) {
        settle_mouse_click(ctx);
        return over;
      }
      if (ctx.mouse.right) {
        settle_mouse_click(ctx);
        return 0;
      }
    }
    if (key == kKeyRight) choice = 0;
    if (key == kKeyLeft) choice = 1;
    if (key == kKeyReturn) return choice;
    if (key == kKeyEscape || key == 'N') return 0;
    if (key == 'Y') return 1;
  }
}

int input_line(ScreenContext& ctx, char* text, int column, int row, int capacity, int mode, int colour,
               int fep_allowed) {
  char copy[kWorkingCopy] = {};
  copy_cut(copy, text, kMaxText);
  const int initial_length = static_cast<int>(std::strlen(copy));
  set_cursor_and_fep(ctx, 1, true, fep_allowed != 0);
  put_text_in_window(ctx, column, row, colour, copy);
  int offset = 0;
  int result = 0;
  // The editor reads keys on its own and stops on a click that it reads; that click is then
  // taken in the next pass without another read, so that a short click is never lost.
  bool click_waiting = false;
  for (;;) {
    const int read = click_waiting ? kKeyNone : poll_key(ctx);
    click_waiting = false;
    bool title_click = false;
    const int key = line_input_click(ctx, read, title_click);
    const bool pressed_before = button_down(ctx);
    // The editor may grow the text only up to the end of the working copy.
    int room = capacity;
    if (room > kMaxText - offset) room = kMaxText - offset;
    result = edit_line(ctx, key, copy + offset, room, column, row, -1, colour);
    if (result == kEditMouse && !(key == kKeyNone && pressed_before)) click_waiting = true;
    title_click = title_click && result == kEditMouse;
    if (result < 0 && offset == 0) {
      // The field is full: go on with the part after the initial text.
      offset = initial_length;
      fill_blanks_in_window(ctx, column, row, colour, capacity + 1);
      put_text_in_window(ctx, column, row, colour, copy + offset);
    }
    if (mode == 1 && (result == kKeyUp || result == kKeyDown || title_click)) {
      if (title_click) settle_mouse_click(ctx);
      set_cursor_and_fep(ctx, 0, false, fep_allowed != 0);
      int limit = capacity + initial_length;
      if (limit > kMaxText) limit = kMaxText;
      select_command(ctx, copy, limit);
      if (std::strlen(copy) > 57) {
        offset = initial_length;
        fill_blanks_in_window(ctx, column, row, colour, 58);
      }
      move_cursor(ctx, column, row);
      set_text_colour(ctx, colour, 0);
      put_text_in_window(ctx, column, row, colour, copy + offset);
      set_cursor_and_fep(ctx, 1, true, fep_allowed != 0);
    }
    if (mode == 3 && (result == kKeyUp || result == kKeyDown)) {
      std::strcpy(text, copy);
      set_cursor_and_fep(ctx, 0, false, fep_allowed != 0);
      return result;
    }
    if (result == kKeyEscape || result == kKeyReturn) break;
  }
  set_cursor_and_fep(ctx, 0, false, fep_allowed != 0);
  if (result == kKeyReturn) {
    std::strcpy(text, copy);
    return 1;
  }
  return 0;
}

int ask_line(ScreenContext& ctx, char* text, LineUse use) {
  ctx.screen.main_screen_clear = 0;
  settle_mouse_click(ctx);
  const bool password = use == LineUse::password;
  const int right = password ? 30 : 78;
  ctx.screen.dialog_rect = {16, 10, right, 13};

  // The cells that the dialog and the command list over it may cover.
  static constexpr int kSavedCells = 65 * 19;
  uint8_t saved[kSavedCells * 4];
  read_text_rect(ctx, 14, 4, 78, 22, saved);

  draw_window_panel(ctx, 16, 10, right, 13);
  set_window(ctx, 16, 10, right - 1, 13);
  clear_window(ctx);
  const int title = role(ctx, kRoleWindowTitle);
  if (password)
    put_text_in_window(ctx, 3, 1, title, "Ｐassword"_sjis);
  else if (use == LineUse::execute)
    put_text_in_window(ctx, 28, 1, title, "Ｅxecute"_sjis);
  else
    put_text_in_window(ctx, 28, 1, title, "Ｏption"_sjis);
  put_text_in_window(ctx, 2, 3, title, "："_sjis);
  const int field = role(ctx, kRoleWindowText);
  fill_blanks_in_window(ctx, 4, 3, field, password ? 8 : 58);

  const int result =
      password ? masked_input(ctx, text, 4, 3, 7, field) : input_line(ctx, text, 4, 3, 57, 1, field, 0);

  repaint_under_window(ctx, 13);
  write_text_rect(ctx, 14, 4, 78, 22, saved);
  ctx.screen.main_screen_clear = 1;
  return result;
}

char* select_command(ScreenContext& ctx, char* text, int limit) {
  const auto rect = ctx.screen.dialog_rect;
  uint8_t saved[kTextCells * 4];
  read_text_rect(ctx, rect[0], rect[1], rect[2], rect[3], saved);
  draw_window_panel(ctx, 14, 4, 75, 20);
  set_window(ctx, 14, 4, 75, 20);
  clear_window(ctx);
  clear_window_rows(ctx, 58, 17, role(ctx, kRoleWindowTitle));
  put_text_in_window(ctx, 24, 1, role(ctx, kRoleWindowTitle), "Ｃommand  Ｓelect"_sjis);
  set_text_colour(ctx, role(ctx, kRoleWindowText), 0);
  char* items[15] = {};
  for (int i = 1; i <= 14; ++i) {
    items[i] = ctx.model.command(i).data();
    move_cursor(ctx, 3, i + 2);
    print_item_label(ctx, i);
    print_at_cursor(ctx, " %s", items[i]);
  }
  const int n = pick_from_list(ctx, items, 14, 53, 1);

  std::size_t length = std::strlen(text);
  const std::size_t cap = limit > 0 ? static_cast<std::size_t>(limit) : 0;
  if (n != 0 && length < cap) {
    const std::size_t take = boundary_length(items[n], cap - length - 1);
    std::memcpy(text + length, items[n], take);
    length += take;
    text[length] = '\0';
    // A stored command gets a blank so that arguments can follow; a recent text does not.
    if (n < 10 && length < cap) {
      text[length++] = ' ';
      text[length] = '\0';
    }
  }

  set_window(ctx, rect[0], rect[1], rect[2], rect[3]);
  draw_window_panel(ctx, rect[0], rect[1], rect[2], rect[3]);
  write_text_rect(ctx, rect[0], rect[1], rect[2], rect[3], saved);
  return text;
}

int select_page(ScreenContext& ctx, int current_page) {
  open_window(ctx, 14, 4, 39, 20);
  clear_window_rows(ctx, 23, 16, role(ctx, kRoleWindowTitle));
  put_text_in_window(ctx, 6, 1, role(ctx, kRoleWindowTitle), "Ｐage  Ｓelect"_sjis);
  set_text_colour(ctx, role(ctx, kRoleWindowText), 0);
  char* items[15] = {};
  for (int i = 1; i <= 14; ++i) {
    items[i] = ctx.model.page(i).title.data();
    move_cursor(ctx, 3, i + 2);
    print_item_label(ctx, i);
    print_at_cursor(ctx, " %s", items[i]);
  }
  const int start = current_page >= 1 && current_page <= 14 ? current_page : 1;
  const int n = pick_from_list(ctx, items, 14, 15, start);
  close_window(ctx, 14, 4, 39, 20);
  set_text_colour(ctx, role(ctx, kRoleMenu), 0);
  return n;
}

int pick_from_list(ScreenContext& ctx, char** items, int count, int width, int start) {
  const bool double_spacing = count != 14;
  const int colour = role(ctx, kRoleWindowText);
  int cur = start;
  mark_list_item(ctx, cur, count, colour, double_spacing);
  for (;;) {
    const int key = fold_key(poll_key(ctx));
    if (ctx.model.settings.mouse) {
      if (ctx.mouse.left) {
        const int x = ctx.model.view.mouse_x, y = ctx.model.view.mouse_y;
        const int it = count == 7 ? seven_row_hit(x, y) : list_row_hit(x, y, width);
        if (it >= 1 && it <= count) {
          mark_list_item(ctx, it, cur, colour, double_spacing);
          settle_mouse_click(ctx);
          return it;
        }
      }
      if (ctx.mouse.right) {
        settle_mouse_click(ctx);
        return 0;
      }
    }
    if (key == kKeyUp || key == kKeyDown) {
      const int next = key == kKeyUp ? (cur <= 1 ? count : cur - 1) : (cur >= count ? 1 : cur + 1);
      mark_list_item(ctx, next, cur, colour, double_spacing);
      cur = next;
    } else if (key == kKeyReturn || key == 'P' || key == ' ') {
      return cur;
    } else if (key == kKeyEscape) {
      return 0;
    } else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'E')) {
      const int chosen = key <= '9' ? key - '0' : key - 55;
      // The mark only moves to an item that the list shows; callers check the range.
      if (chosen != 0 && chosen <= count) mark_list_item(ctx, chosen, cur, colour, double_spacing);
      return chosen;
    } else if (key == kKeyTab && count == 14) {
      const int title = role(ctx, kRoleWindowTitle);
      if (input_line(ctx, items[cur], 7, cur + 2, width, 0, title, width == 15) == 1 &&
          ctx.hooks.list_item_edited != nullptr)
        ctx.hooks.list_item_edited(ctx);
      fill_blanks_in_window(ctx, 7, cur + 2, colour, width);
      put_text_in_window(ctx, 7, cur + 2, colour, items[cur]);
    }
  }
}
