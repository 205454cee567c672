/*
 * Lets the user rearrange menu entries and pick a function key to edit. The copy and delete mode
 * works directly on ctx.model.pages, with page 0 as a clipboard of six slots, and only on leaving
 * either writes the configuration or discards the changes. The function-key choice is a separate
 * loop that hands its number to the registration form. The dispatch rows at the end connect both
 * to the main loop's keys.
 */
#include "features/settings/copy_delete.h"

#include <cstdio>

#include "data/configuration.h"
#include "data/configuration_writer.h"
#include "data/disk_heads.h"
#include "features/context.h"
#include "features/loop_pass.h"
#include "features/main_screen/main_screen.h"
#include "features/menu/menu_page.h"
#include "features/mouse/mouse.h"
#include "features/scheduler/day_window.h"
#include "features/session/file_messages.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

// The registration form of a function key, 1-20.
void edit_function_key(Context& ctx, int key_number);

namespace {

constexpr int kClipboardPage = 0;
constexpr int kClipboardSlots = 6;
constexpr int kMaxEntries = 9;
// The function-key choice window.
constexpr int kLeft = 14, kTop = 18, kRight = 53, kBottom = 21;

MenuPage& page_of(Context& ctx, int page) { return ctx.model.page(page); }

void show_help_lines(Context& ctx) {
  static constexpr ScreenText kLines[5] = {"[f･1]～[f･6] ：挿入"_tr, " 〃 + [SHIFT]：記憶"_tr,
                                           "[－]         ：削除"_tr, "[RETURN]     ：記録"_tr,
                                           "[ESC]        ：破棄"_tr};
  select_side_window(ctx, 1, "      ＨＥＬＰ       "_sjis);
  for (int i = 0; i < 5; ++i) put_text_in_window(ctx, 7, i + 2, role(ctx, kRoleWindowText), tr(ctx, kLines[i]));
}

// Clipboard slot 1-6 goes in at entry, the entries from there to the last one place lower.
void insert_from_clipboard(Context& ctx, int page, int entry, int slot) {
  MenuPage& p = page_of(ctx, page);
  if (p.entry_count >= kMaxEntries) return;
  // Moves from the last entry down, since going upwards would overwrite entries not yet moved.
  // With three entries and entry 2, 3 goes to 4 and 2 to 3, then the slot is copied into 2 and the
  // count becomes 4. On an empty page the loop does not run.
  for (int i = p.entry_count; i >= entry; --i) p.entries[i + 1] = p.entries[i];
  copy_entry(ctx, kClipboardPage, slot, page, entry);
  ++p.entry_count;
}

// Throws away every change of the mode: the entries (and the clipboard) are read again from
// the configuration file. When the file cannot be read, the menu as it was when the mode
// began comes back instead, so that the menu is never left empty.
void reload_entries(Context& ctx, const std::array<MenuPage, 15>& before) {
  for (MenuPage& p : ctx.model.pages) {
    p.entries = {};
    p.entry_count = 0;
  }
  if (!load_configuration(ctx)) {
    ctx.model.pages = before;
    // The pages in before include the clipboard as it stood when the mode began, so it is emptied
    // separately here.
    ctx.model.page(kClipboardPage).entries = {};
  }
  retract_disk_heads(ctx);
}

}  // namespace

// Returns the entry to select next. Deleting 2 of 3 moves the third entry up and stays on 2;
// deleting 3 of 3 goes back to 2; deleting the only entry stays on 1, now an empty position.
int delete_entry(Context& ctx, int page, int entry) {
  MenuPage& p = page_of(ctx, page);
  if (p.entry_count <= 0) return entry;
  for (int i = entry; i < p.entry_count; ++i) p.entries[i] = p.entries[i + 1];
  // Nothing stays behind the last entry, so the empty position always holds an empty entry.
  p.entries[p.entry_count] = MenuEntry{};
  --p.entry_count;
  if (entry > p.entry_count && entry != 1) --entry;
  return entry;
}

void copy_entry(Context& ctx, int source_page, int source_entry, int target_page, int target_entry) {
  const MenuEntry& from = ctx.model.page(source_page).entry(source_entry);
  MenuEntry& to = ctx.model.page(target_page).entry(target_entry);
  to.title = from.title;
  to.comment = from.comment;
  to.directory = from.directory;
  to.command = from.command;
  to.flags = from.flags;
}

void show_entry_clipboard(Context& ctx) {
  select_side_window(ctx, 0, tr(ctx, "  データ複写・削除   "_tr));
  const MenuPage& clipboard = ctx.model.page(kClipboardPage);
  for (int slot = 1; slot <= kClipboardSlots; ++slot) {
    char line[40];
    // The title is cut to 22 bytes, which with the four of "[1] " fits the line buffer.
    std::snprintf(line, sizeof line, "[%d] %.22s", slot, clipboard.entry(slot).title.c_str());
    put_text_in_window(ctx, 1, slot + 1, role(ctx, kRoleWindowText), line);
  }
  set_text_colour(ctx, role(ctx, kRolePageTitle), 0);
  // The side window was selected for the list; the menu window is selected again before returning.
  select_menu_window(ctx);
}

void copy_and_delete_entries(Context& ctx, int page, int entry) {
  const int colour = role(ctx, kRolePageTitle);
  // Taken before the first change, as the fallback for reload_entries when the configuration
  // cannot be read.
  const std::array<MenuPage, 15> before = ctx.model.pages;
  show_help_lines(ctx);
  show_menu_page(ctx, page, entry, false, colour);
  show_entry_clipboard(ctx);
  ctx.screen.main_screen_clear = 0;

  // Stays false unless Return ends the loop, so a mouse click discards the changes just as Escape
  // does.
  bool keep = false;
  for (;;) {
    const int key = fold_key(poll_command_key(ctx));
    // Tested before the check for no key, so that a click without a key press also ends the mode.
    if (ctx.model.settings.mouse && (ctx.mouse.left || ctx.mouse.right)) {
      settle_mouse_click(ctx);
      break;
    }
    if (key == 0) continue;
    entry = step_entry(ctx, key, entry, page, 1, colour);
    const int new_page = step_page(ctx, key, 0, page, colour, 1);
    // After a page change the entry restarts at 1, and the key is used up so that it is not also
    // taken as an editing command.
    if (new_page != page) {
      page = new_page;
      entry = 1;
      continue;
    }
    MenuPage& p = page_of(ctx, page);
    if (key == '-') {
      if (p.entry_count > 0) {
        entry = delete_entry(ctx, page, entry);
        show_menu_page(ctx, page, entry, true, colour);
      }
    } else if (key == kKeyReturn || key == kKeyEscape) {
      keep = key == kKeyReturn;
      break;
    } else {
      const int slot = function_key_index(static_cast<KeyCode>(key));
      // Slots 11-16 are the shifted keys f･1 to f･6: slot 14 stores the current entry in clipboard
      // slot 4. Unshifted 1-6 insert, and the remaining function keys do nothing.
      if (slot >= 11 && slot <= 10 + kClipboardSlots) {
        copy_entry(ctx, page, entry, kClipboardPage, slot - 10);
        show_entry_clipboard(ctx);
      } else if (slot >= 1 && slot <= kClipboardSlots && p.entry_count < kMaxEntries) {
        insert_from_clipboard(ctx, page, entry, slot);
        show_menu_page(ctx, page, entry, true, colour);
      }
    }
  }

  // save_configuration runs first and its outcome is told at once. If the save fails, the changed
  // entries still stay in memory.
  if (keep)
    tell_save_outcome(ctx, save_configuration(ctx), ctx.process.configuration_name.c_str());
  else
    reload_entries(ctx, before);
  redraw_right_panels(ctx);
  set_text_colour(ctx, role(ctx, kRoleMenu), 0);
  ctx.screen.main_screen_clear = 1;
}

// Returns the number of the chosen key, with 0 meaning that none was chosen. Keys that are neither
// function keys nor Escape leave the loop running.
int ask_function_key(Context& ctx) {
  open_window(ctx, kLeft, kTop, kRight, kBottom);
  put_text_in_window(ctx, 12, 1, role(ctx, kRoleWindowTitle), tr(ctx, "ﾌｧﾝｸｼｮﾝｷｰ設定変更"_tr));
  put_text_in_window(ctx, 3, 3, role(ctx, kRoleWindowText), tr(ctx, "変更するﾌｧﾝｸｼｮﾝｷｰを押してください."_tr));

  ViewState& view = ctx.model.view;
  int shift_state = 0;
  int slot = 0;
  for (;;) {
    const KeyCode key = poll_command_key(ctx);
    shift_state = track_shift_state(ctx, shift_state);
    slot = function_key_index(key);
    bool cancel = key == kKeyEscape;
    bool toggle = key == kKeyTab;
    if (ctx.model.settings.mouse && (ctx.mouse.left || ctx.mouse.right)) {
      if (ctx.mouse.right) {
        cancel = true;
      } else {
        const MouseCode code = menu_hit_code(ctx);
        if (code >= kMouseFirstFunctionKey && code <= kMouseLastFunctionKey) {
          // Clicks choose unshifted keys; the five boxes stand for f･6-f･10 while the second
          // half is shown.
          slot = code - kMouseFirstFunctionKey + 1;
          // With five boxes showing the second half, a click on the third gives 3 + 5 = 8. When
          // ten are shown, the box number is already the key number.
          if (!view.fkeys_ten && view.fkey_second_half) slot += 5;
        }
        if (code == kMouseLastFunctionKey) toggle = true;
      }
    }
    // Changes the half in the shared view, so the labels stay switched after the window closes.
    if (toggle) {
      view.fkey_second_half = !view.fkey_second_half;
      show_function_key_labels(ctx, shift_state);
    }
    // Settled on each pass, so that one click is not handled again on the next.
    settle_mouse_click(ctx);
    if (slot != 0 || cancel) break;
  }
  close_window(ctx, kLeft, kTop, kRight, kBottom);
  return slot;
}

void choose_function_key(Context& ctx) {
  const int slot = ask_function_key(ctx);
  if (slot != 0) edit_function_key(ctx, slot);
}

namespace {

void copy_delete_row(Context& ctx, LoopPass&) {
  ViewState& view = ctx.model.view;
  copy_and_delete_entries(ctx, view.page, view.entry);
  // The current entry may have gone with a delete.
  const int count = ctx.model.page(view.page).entry_count;
  // The mode works on its own copies of page and entry, so the view still has the values from
  // before. If the view was on entry 5 and its page now has 3, entry 3 is selected; an empty page
  // gives 1.
  if (view.entry > count) view.entry = static_cast<int16_t>(count > 0 ? count : 1);
  show_menu_page(ctx, view.page, view.entry, true, role(ctx, kRoleMenu));
}

void function_key_row(Context& ctx, LoopPass& pass) {
  // The click that may have started this row is settled first, because the choice loop reads the
  // same buttons.
  settle_mouse_click(ctx);
  choose_function_key(ctx);
  // The choice loop draws the labels with a shift state of its own, so they are drawn again with
  // that of the main loop's pass.
  show_function_key_labels(ctx, pass.shift_state);
}

// Both T and the minus key start the mode; within it, minus deletes. Only the function-key row
// also has a mouse code.
constexpr DispatchRow kCopyDeleteRows[] = {
    {'T', kMouseNone, false, nullptr, copy_delete_row},
    {'-', kMouseNone, false, nullptr, copy_delete_row},
    {'F', kMouseHelpCopyDelete, true, nullptr, function_key_row},
};

}  // namespace

bool dispatch_copy_delete_keys(Context& ctx, LoopPass& pass) {
  return run_dispatch_rows(ctx, pass, kCopyDeleteRows);
}
