#include "features/settings/registration_editor.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "data/configuration_writer.h"
#include "data/kept_edits.h"
#include "features/context.h"
#include "features/loop_pass.h"
#include "features/menu/menu_page.h"
#include "features/mouse/mouse.h"
#include "features/session/file_messages.h"
#include "features/session/unsaved_edits.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/key_reads.h"
#include "screen/line_editor.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

// edit_launch_flags tells the two forms apart by comparing its row with this value, so it must
// differ from kKeyFlagsRow.
constexpr int kEntryFlagsRow = 11;
constexpr int kKeyFlagsRow = 9;
// One byte more than kNameCapacity, so a title stored from the form ends in at least one blank.
constexpr int kTitleBytes = 23;  // a stored entry title is held padded to this length
constexpr int kNameCapacity = 22;
constexpr int kKeyNameCapacity = 6;
constexpr int kCommentCapacity = 22;
constexpr int kPathCapacity = 37;

// Flag items of the flags row.
constexpr int kItemPause = 0;
constexpr int kItemOptions = 1;
constexpr int kItemFep = 2;

constexpr auto& kOff = "ＯＦＦ"_sjis;
constexpr auto& kOn = " ＯＮ "_sjis;
constexpr ScreenText kFepDefault = "  標準  "_tr;

int flags_row(int entry_form) { return entry_form ? kEntryFlagsRow : kKeyFlagsRow; }

// Drawing, clicks and cursor movement share this test, so a hidden FEP item can't be selected. The
// FEP mode keeps its value while hidden.
bool fep_item_shown(const Context& ctx, const LaunchFlags& flags) {
  return ctx.model.settings.fep && !flags.resident;
}

const char* on_off(bool value) { return value ? kOn : kOff; }

// The name of a FEP mode as the flags row shows it (8 bytes).
const char* fep_mode_text(const Context& ctx, int mode) {
  if (mode < 0) return tr(ctx, kFepDefault);
  if (mode > 15) return "        ";
  return ctx.side.fep_modes.names[mode].c_str();
}

// Copies at most limit bytes of text into out (limit + 1 bytes) without splitting a double-byte
// character; a lead byte left without its trail at the end is dropped as well.
void copy_whole_characters(char* out, const char* text, int limit) {
  int n = static_cast<int>(std::strlen(text));
  if (n > limit) n = limit;
  // The class is taken in the full text, before the cut. With limit 22, one single-byte character
  // followed by eleven double-byte ones makes 23 bytes; byte 22 is then a lead byte, so n drops to
  // 21 and ten whole double-byte characters remain.
  if (n > 0 && shift_jis_byte_class(text, n - 1) == ByteClass::lead) --n;
  std::memcpy(out, text, static_cast<std::size_t>(n));
  out[n] = '\0';
}

bool changed(const char* edited, const char* loaded) { return std::strcmp(edited, loaded) != 0; }

bool form_changed(const LaunchTexts& texts, const LaunchTexts& loaded, const LaunchFlags& flags,
                  const LaunchFlags& loaded_flags) {
  return changed(texts.name, loaded.name) || changed(texts.comment, loaded.comment) ||
         changed(texts.directory, loaded.directory) || changed(texts.command, loaded.command) ||
         flags.pause != loaded_flags.pause || flags.ask_options != loaded_flags.ask_options ||
         flags.resident != loaded_flags.resident || flags.fep_mode != loaded_flags.fep_mode;
}

// The configuration with the form's change beside the configuration file (KV_DATA.NEW): what is
// open in the form when a signal ends the program. store puts the change into the model.
std::string keep_form(Context& ctx, bool changed_at_all, const std::function<void()>& store) {
  if (!changed_at_all) return std::string();
  store();
  return keep_text_beside(ctx, ctx.process.configuration_name.c_str(), 1, configuration_text(ctx));
}

// One text field of the form.
struct FormField {
  // Points into the caller's LaunchTexts, so typing changes that copy directly. The capacity
  // leaves out the terminating zero.
  char* text;
  int capacity;
  int row;
};

// Fills fields from top to bottom and returns how many are used; the array needs room for 4.
// Directory and command must stay the last two, because edit_launch_form places their labels by
// counting back from the end.
int form_fields(LaunchTexts& texts, int entry_form, FormField* fields) {
  if (entry_form) {
    fields[0] = {texts.name, kNameCapacity, 3};
    fields[1] = {texts.comment, kCommentCapacity, 5};
    fields[2] = {texts.directory, kPathCapacity, 7};
    fields[3] = {texts.command, kPathCapacity, 9};
    return 4;
  }
  fields[0] = {texts.name, kKeyNameCapacity, 3};
  fields[1] = {texts.directory, kPathCapacity, 5};
  fields[2] = {texts.command, kPathCapacity, 7};
  return 3;
}

void draw_resident_value(Context& ctx, const LaunchFlags& flags, int entry_form) {
  if (entry_form)
    put_text_in_window(ctx, 47, 5, role(ctx, kRoleWindowText), on_off(flags.resident));
  else
    put_text_in_window(ctx, 39, 3, role(ctx, kRoleWindowText), on_off(flags.resident));
}

void draw_fep_item(Context& ctx, const LaunchFlags& flags, int row, bool selected) {
  put_text_in_window(ctx, 39, row, role(ctx, kRoleWindowTitle), "ＦＥＰ"_sjis);
  // The label starts in cell 39 and the 8-byte value ends in cell 53, which makes the 15 cells
  // that are blanked when the item is hidden. Adding 8 to the attribute gives the reversed look.
  put_text_in_window(ctx, 46, row, role(ctx, kRoleWindowText) + (selected ? 8 : 0),
                     fep_mode_text(ctx, flags.fep_mode));
}

// The flags row with item selected reversed (-1 for none).
void draw_flags_row(Context& ctx, const LaunchFlags& flags, int row, int selected) {
  const int value = role(ctx, kRoleWindowText);
  // 一時停止         オプション
  put_text_in_window(ctx, 3, row, role(ctx, kRoleWindowTitle), tr(ctx, "一時停止         オプション"_tr));
  put_text_in_window(ctx, 12, row, value + (selected == kItemPause ? 8 : 0), on_off(flags.pause));
  put_text_in_window(ctx, 31, row, value + (selected == kItemOptions ? 8 : 0), on_off(flags.ask_options));
  if (fep_item_shown(ctx, flags))
    draw_fep_item(ctx, flags, row, selected == kItemFep);
  else
    fill_blanks_in_window(ctx, 39, row, value, 15);
}

// -1, 0, 1 ... the number of modes, then back to -1.
int16_t next_fep_mode(const Context& ctx, int mode) {
  // With a count of 2 the space bar steps through -1, 0, 1, 2 and back to -1. A stored mode
  // outside that range goes to -1 at the next step.
  return static_cast<int16_t>(mode >= ctx.side.fep_modes.count || mode < -1 ? -1 : mode + 1);
}

// The settings-form click map takes the flags row's number as its kind.
int form_click(Context& ctx, int row) {
  // Both editing loops read -1 as RETURN and 0 to 2 as the number of a flag item.
  return settings_form_hit(ctx.model.view.mouse_x, ctx.model.view.mouse_y, row);
}
int current_entry_colour(const Context& ctx) { return role(ctx, kRoleMenu); }

// The form edits every flag but the password flag, which keeps its stored value.
void store_form_flags(LaunchFlags& stored, const LaunchFlags& edited) {
  stored.pause = edited.pause;
  stored.ask_options = edited.ask_options;
  stored.fep_mode = edited.fep_mode;
  stored.resident = edited.resident;
}

}  // namespace

// Draws the FEP item unselected; within the flags row the full redraw that follows puts the
// selection back. Only the resident flag changes, so switching it on and off again brings back the
// earlier FEP mode.
void toggle_resident_mode(Context& ctx, LaunchFlags& flags, int entry_form) {
  flags.resident = !flags.resident;
  draw_resident_value(ctx, flags, entry_form);
  const int row = flags_row(entry_form);
  if (fep_item_shown(ctx, flags))
    draw_fep_item(ctx, flags, row, false);
  else
    fill_blanks_in_window(ctx, 39, row, role(ctx, kRoleWindowText), 15);
}

int edit_launch_flags(Context& ctx, LaunchFlags& flags, int row, int first) {
  const int entry_form = row == kEntryFlagsRow;
  int item = first < 0 ? kItemPause : first;
  draw_flags_row(ctx, flags, row, item);
  for (;;) {
    int key = poll_command_key(ctx);
    bool space = key == ' ';
    if (button_down(ctx)) {
      const int hit = form_click(ctx, row);
      if (ctx.mouse.right) {
        key = kKeyEscape;
      } else if (hit == -1) {
        key = kKeyReturn;
      } else if (hit >= kItemPause && hit <= kItemFep) {
        if (hit != kItemFep || fep_item_shown(ctx, flags)) {
          item = hit;
          space = true;
        }
      } else if (hit == 3 && !entry_form) {
        key = kKeyTab;
      }
    }
    if (key == kKeyNone && !space) {
      if (button_down(ctx)) settle_mouse_click(ctx);
      continue;
    }

    const int last = fep_item_shown(ctx, flags) ? kItemFep : kItemOptions;
    if (space) {
      if (item == kItemPause) flags.pause = !flags.pause;
      if (item == kItemOptions) flags.ask_options = !flags.ask_options;
      if (item == kItemFep) flags.fep_mode = next_fep_mode(ctx, flags.fep_mode);
    } else if (key == kKeyRight) {
      if (item < last) ++item;
    } else if (key == kKeyLeft) {
      if (item > kItemPause) --item;
    } else if (key == kKeyTab) {
      if (item != kItemFep) toggle_resident_mode(ctx, flags, entry_form);
    } else if (key == kKeyUp) {
      return 0;
    } else if (key == kKeyReturn) {
      return 1;
    } else if (key == kKeyEscape) {
      return 2;
    }
    draw_flags_row(ctx, flags, row, item);
    settle_mouse_click(ctx);
  }
}

int edit_launch_form(Context& ctx, LaunchTexts& texts, LaunchFlags& flags, int entry_form) {
  FormField fields[4];
  const int count = form_fields(texts, entry_form, fields);
  const int row = flags_row(entry_form);
  const int label = role(ctx, kRoleWindowTitle);
  const int value = role(ctx, kRoleWindowText);

  put_text_in_window(ctx, 3, 3, label, tr(ctx, "表示ネーム"_tr));
  if (entry_form) put_text_in_window(ctx, 3, 5, label, tr(ctx, "コメント"_tr));
  put_text_in_window(ctx, 3, fields[count - 2].row, label, tr(ctx, "起動 パス"_tr));
  put_text_in_window(ctx, 3, fields[count - 1].row, label, tr(ctx, "起動ﾌﾟﾛｸﾞﾗﾑ"_tr));
  for (int f = 0; f < count; ++f) draw_input_field(ctx, 15, fields[f].row, fields[f].capacity);
  draw_flags_row(ctx, flags, row, -1);
  for (int f = 0; f < count; ++f) put_text_in_window(ctx, 16, fields[f].row, value, fields[f].text);

  const bool fep_allowed = entry_form != 0;
  set_cursor_and_fep(ctx, 1, true, fep_allowed);
  int field = 0;
  bool clicked = false;  // the line editor has just reported a button press
  for (;;) {
    int key = clicked ? kKeyNone : poll_key(ctx);
    clicked = false;
    int first_flag = -2;  // a click on a flag item goes to the flags row with it selected
    if (button_down(ctx)) {
      const int hit = form_click(ctx, row);
      if (ctx.mouse.right)
        key = kKeyEscape;
      else if (hit == -1)
        key = kKeyReturn;
      else if (hit >= kItemPause && hit <= kItemFep && (hit != kItemFep || fep_item_shown(ctx, flags)))
        first_flag = hit;
      else if (hit == (entry_form ? 4 : 3))
        key = kKeyTab;
      settle_mouse_click(ctx);
      if (key == kKeyNone && first_flag == -2) continue;
    }

    int result = key;
    if (first_flag == -2) {
      FormField& f = fields[field];
      result = edit_line(ctx, static_cast<KeyCode>(key), f.text, f.capacity, 16, f.row, -1, value);
      if (result == kEditMouse) {
        clicked = true;
        continue;
      }
    }

    if (first_flag != -2 || (result == kKeyDown && field == count - 1)) {
      set_cursor_and_fep(ctx, 0, false, fep_allowed);
      const int outcome = edit_launch_flags(ctx, flags, row, first_flag);
      if (outcome == 1) return kKeyReturn;
      if (outcome == 2) return kKeyEscape;
      field = count - 1;
      draw_flags_row(ctx, flags, row, -1);
      set_cursor_and_fep(ctx, 1, false, false);
    } else if (result == kKeyDown) {
      // Leaving the comment (or the function key's name) downwards leaves the FEP's fields.
      const bool boundary = field == (entry_form ? 1 : 0);
      ++field;
      set_cursor_and_fep(ctx, 1, false, boundary && fep_allowed);
    } else if (result == kKeyUp) {
      if (field > 0) --field;
      const bool boundary = field == (entry_form ? 1 : 0);
      set_cursor_and_fep(ctx, 1, true, boundary && fep_allowed);
    } else if (result == kKeyTab) {
      toggle_resident_mode(ctx, flags, entry_form);
    } else if (result == kKeyReturn || result == kKeyEscape) {
      set_cursor_and_fep(ctx, 0, false, fep_allowed);
      return result;
    }
  }
}

void edit_menu_entry(Context& ctx, int entry) {
  ViewState& view = ctx.model.view;
  MenuPage& page = ctx.model.page(view.page);
  const bool is_new = entry > page.entry_count;
  // A new entry always goes right after the last one.
  if (is_new) entry = page.entry_count + 1;
  open_window(ctx, 14, 4, 70, 16);

  LaunchTexts texts;
  LaunchFlags flags;
  if (is_new) {
    flags.fep_mode = static_cast<int16_t>(ctx.model.settings.fep ? -1 : 0);
  } else {
    const MenuEntry& stored = page.entry(entry);
    char title[kTitleBytes + 1] = {};
    copy_whole_characters(title, stored.title.c_str(), kTitleBytes);
    std::size_t n = std::strlen(title);
    while (n > 0 && title[n - 1] == ' ') title[--n] = '\0';
    copy_whole_characters(texts.name, title, kNameCapacity);
    copy_whole_characters(texts.comment, stored.comment.c_str(), kCommentCapacity);
    copy_whole_characters(texts.directory, stored.directory.c_str(), kPathCapacity);
    copy_whole_characters(texts.command, stored.command.c_str(), kPathCapacity);
    flags = stored.flags;
  }

  // 起動データ設定    Page<%d>  No.%d
  char heading[48];
  std::snprintf(heading, sizeof heading, tr(ctx, "起動データ設定    Page<%d>  No.%d"_tr), view.page, entry);
  put_text_in_window(ctx, 14, 1, role(ctx, kRoleWindowTitle), heading);
  put_text_in_window(ctx, 41, 3, role(ctx, kRoleWindowTitle), tr(ctx, "常駐モード"_tr));
  put_text_in_window(ctx, 41, 5, role(ctx, kRoleWindowTitle), "TAB →"_sjis);
  draw_resident_value(ctx, flags, 1);

  const LaunchTexts loaded = texts;
  const LaunchFlags loaded_flags = flags;
  bool stored_once = false;  // a signal during the save's message finds the change stored already
  const auto store = [&] {
    if (stored_once) return;
    stored_once = true;
    if (is_new) page.entry_count = static_cast<int16_t>(page.entry_count + 1);
    MenuEntry& stored = page.entry(entry);
    // The form's fields are shorter than the stored texts: a field the user left as it was
    // keeps the stored text whole, and only an edited one is cut to the form.
    if (is_new || changed(texts.name, loaded.name)) {
      char title[kTitleBytes + 1] = {};
      std::memcpy(title, texts.name, std::strlen(texts.name));
      pad_with_blanks(title, kTitleBytes);
      stored.title.assign(title, kTitleBytes);
    }
    if (is_new || changed(texts.comment, loaded.comment)) stored.comment.assign(texts.comment);
    if (is_new || changed(texts.directory, loaded.directory)) stored.directory.assign(texts.directory);
    if (is_new || changed(texts.command, loaded.command)) stored.command.assign(texts.command);
    store_form_flags(stored.flags, flags);
  };
  UnsavedEdit unsaved(ctx, [&](Context& c) {
    return keep_form(c, form_changed(texts, loaded, flags, loaded_flags), store);
  });
  if (edit_launch_form(ctx, texts, flags, 1) == kKeyReturn) {
    store();
    tell_save_outcome(ctx, save_configuration(ctx), ctx.process.configuration_name.c_str());
    close_window(ctx, 14, 4, 70, 16);
    show_menu_page(ctx, view.page, view.entry, false, current_entry_colour(ctx));
    return;
  }
  close_window(ctx, 14, 4, 70, 16);
}

void edit_function_key(Context& ctx, int key) {
  FunctionKeyEntry& stored = ctx.model.function_key(key);
  open_window(ctx, 14, 4, 70, 14);

  LaunchTexts texts;
  char title[9];
  function_key_title(stored, title);
  copy_whole_characters(texts.name, title, kKeyNameCapacity);
  copy_whole_characters(texts.directory, stored.directory.c_str(), kPathCapacity);
  copy_whole_characters(texts.command, stored.command.c_str(), kPathCapacity);
  LaunchFlags flags = stored.flags;

  // 起動データ設定   ﾌｧﾝｸｼｮﾝｷｰ  No.%2d
  char heading[48];
  std::snprintf(heading, sizeof heading, tr(ctx, "起動データ設定   ﾌｧﾝｸｼｮﾝｷｰ  No.%2d"_tr), key);
  put_text_in_window(ctx, 14, 1, role(ctx, kRoleWindowTitle), heading);
  put_text_in_window(ctx, 28, 3, role(ctx, kRoleWindowTitle), tr(ctx, "常駐モード"_tr));
  put_text_in_window(ctx, 46, 3, role(ctx, kRoleWindowTitle), "← TAB"_sjis);
  draw_resident_value(ctx, flags, 0);

  const LaunchTexts loaded = texts;
  const LaunchFlags loaded_flags = flags;
  bool stored_once = false;
  const auto store = [&] {
    if (stored_once) return;
    stored_once = true;
    // As for an entry, only an edited field is taken from the form; an unassigned key gets its
    // label in any case.
    if (stored.label.empty() || changed(texts.name, loaded.name))
      set_function_key_label(stored, key, texts.name, static_cast<int>(std::strlen(texts.name)));
    if (changed(texts.directory, loaded.directory)) stored.directory.assign(texts.directory);
    if (changed(texts.command, loaded.command)) stored.command.assign(texts.command);
    store_form_flags(stored.flags, flags);
  };
  UnsavedEdit unsaved(ctx, [&](Context& c) {
    return keep_form(c, form_changed(texts, loaded, flags, loaded_flags), store);
  });
  if (edit_launch_form(ctx, texts, flags, 0) == kKeyReturn) {
    store();
    tell_save_outcome(ctx, save_configuration(ctx), ctx.process.configuration_name.c_str());
  }
  close_window(ctx, 14, 4, 70, 14);
}

namespace {

void edit_entry_row(Context& ctx, LoopPass&) { edit_menu_entry(ctx, ctx.model.view.entry); }

// A new entry after the last, while the page has room for one.
void add_entry_row(Context& ctx, LoopPass&) {
  const ViewState& view = ctx.model.view;
  const int count = ctx.model.page(view.page).entry_count;
  // A page holds at most 9 entries; on a full page the key does nothing.
  if (count < 9) {
    edit_menu_entry(ctx, count + 1);
    // Redraws after ESC too, when edit_menu_entry has only closed its window.
    show_menu_page(ctx, view.page, view.entry, false, current_entry_colour(ctx));
  }
}

constexpr DispatchRow kRegistrationRows[] = {
    {'D', kMouseHelpRegistration, true, nullptr, edit_entry_row},
    {'+', kMouseNone, false, nullptr, add_entry_row},
};

}  // namespace

bool dispatch_registration_keys(Context& ctx, LoopPass& pass) {
  return run_dispatch_rows(ctx, pass, kRegistrationRows);
}
