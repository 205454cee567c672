// The schedule panels and the full-list window.
#include "features/scheduler/day_window.h"

#include <cstring>

#include "features/context.h"
#include "platform/byte_text.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

// Shows the day lists of ctx.days in the two side panels, one page at a time, and in a window that
// holds a whole list. An item's text passes through split_item_text, which takes off its marks and
// gives its colour, before it is written; the editor and memory lists skip that step and show the
// text as stored. Texts are Shift-JIS, so cuts and bracket tests first check where a character
// starts. The view's flags decide which list and which page a panel shows, and the lists
// themselves are only read.
bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }

// True when byte i of text starts a character (is not the trail byte of a double-byte one).
bool starts_character(const char* text, std::size_t i) {
  // A trail byte can have the value of a lead byte or of an ASCII character, so the walk has to
  // begin at the start of the text. With a double-byte character in bytes 1 and 2, k goes 0, 1, 3
  // and passes i = 2.
  std::size_t k = 0;
  while (k < i) k += is_lead(static_cast<unsigned char>(text[k])) && text[k + 1] != 0 ? 2 : 1;
  return k == i;
}

// At most limit bytes of text, one less when the cut would split a double-byte character.
std::size_t cut_length(const char* text, std::size_t limit) {
  const std::size_t n = std::strlen(text);
  if (n <= limit) return n;
  return starts_character(text, limit) ? limit : limit - 1;
}

const DayList& list_of(const Context& ctx, bool today) { return today ? ctx.days.today : ctx.days.tomorrow; }
// A program reference that runs silently: "[" ... "]" with "!" right after the first "]".
bool is_hidden(const char* text) {
  if (text[0] != '[') return false;
  const char* close = std::strchr(text, ']');
  return close != nullptr && close[1] == '!';
}

}  // namespace

const char* panel_title(Context& ctx, PanelTitle which) {
  const bool english = english_display(ctx, 0);
  switch (which) {
    case PanelTitle::today:
      return english ? " Ｔoday's  Ｓchedule "_sjis : "     今日の予定      "_ja;
    case PanelTitle::tomorrow:
      return english ? "Ｔomorrow's Ｓchedule"_sjis : "     明日の予定      "_ja;
    case PanelTitle::help:
      break;
  }
  return "      ＨＥＬＰ       "_sjis;
}

int split_item_text(Context& ctx, const char* text, char* display) {
  if (text[0] == '*' || text[0] == '@') ++text;
  // Marks come off before the suffix is looked for: "Call[12]**" shrinks from 10 to 8 bytes, then
  // "[12]" gives colour 12 and the display text is "Call".
  std::size_t n = std::strlen(text);
  if (n >= 2 && text[n - 1] == '*' && text[n - 2] == '*')
    n -= 2;
  else if (n >= 1 && text[n - 1] == '*')
    n -= 1;

  int colour = role(ctx, kRoleWindowText);
  if (n >= 3 && text[n - 1] == ']' && text[n - 3] != '-') {
    const std::size_t open = text[n - 3] == '[' ? n - 3 : (n >= 4 && text[n - 4] == '[' ? n - 4 : n);
    // A "[" or "]" that is the second byte of a kanji is no bracket.
    if (open < n && starts_character(text, open) && starts_character(text, n - 1)) {
      const char* inside = text + open + 1;
      const std::size_t len = n - 1 - (open + 1);
      int value = -1;
      if (len == 1 && inside[0] >= 'A' && inside[0] <= 'D') {
        value = role(ctx, kRoleMarkerA + (inside[0] - 'A'));
      } else {
        bool digits = true;
        int v = 0;
        for (std::size_t i = 0; i < len; ++i) {
          if (inside[i] < '0' || inside[i] > '9') digits = false;
          v = v * 10 + (inside[i] - '0');
        }
        if (digits) value = v;
      }
      // Colour and length change together, so a suffix that is neither digits nor A to D stays
      // visible in the text.
      if (value >= 0) {
        colour = value;
        n = open;
      }
    }
  }
  // The copy gives cut_length a terminated string without the marks, since text itself must not be
  // written to.
  char whole[64];
  if (n > sizeof whole - 1) n = sizeof whole - 1;
  std::memcpy(whole, text, n);
  whole[n] = 0;
  const std::size_t shown = cut_length(whole, 42);
  std::memcpy(display, whole, shown);
  display[shown] = 0;
  return colour;
}

void render_day_list(Context& ctx, const DayList& list, int page) {
  const int count = list.count;
  int hidden = 0, hidden_in_first_six = 0;
  for (int i = 0; i < count; ++i) {
    if (!is_hidden(list.items[i].text.c_str())) continue;
    ++hidden;
    if (i < 6) ++hidden_in_first_six;
  }
  const bool paged = count - hidden > 6;
  int start = 0;
  // Page 1 begins after the six items of page 0 plus the hidden ones passed on the way: with nine
  // items and only item 2 hidden, page 0 shows items 0, 1 and 3 to 6, and page 1 starts at item 7.
  if (page == 1 && paged)
    start = 6 + hidden_in_first_six;
  else
    page = 0;
  if (paged) put_text_in_window(ctx, 26, 8, role(ctx, kRoleWindowTitle), page == 0 ? "more" : "back");

  int row = 2, shown = 0;
  for (int i = start; i < count && i < DayList::kCapacity; ++i) {
    if (page == 0 && shown >= 6) break;
    const char* text = list.items[i].text.c_str();
    if (ends_with(text, "!") || ends_with(text, "!*")) continue;
    char display[43];
    const int colour = split_item_text(ctx, text, display);
    const char* time = list.items[i].time.c_str();
    if (time[0] != '*') put_text_in_window(ctx, 1, row, colour, time);
    // The panel has less room than the 42 bytes of display, so the text is cut again here.
    display[cut_length(display, 24)] = 0;
    put_text_in_window(ctx, 7, row, colour, display);
    ++row;
    ++shown;
  }
}

void draw_schedule_panel(Context& ctx, int panel) {
  const ViewState& v = ctx.model.view;
  const bool today = panel == (v.schedule_windows_swapped ? 1 : 0);
  select_side_window(ctx, panel, panel_title(ctx, today ? PanelTitle::today : PanelTitle::tomorrow));
  // The page flag belongs to the panel, not to the list, so swapping the lists does not move it.
  render_day_list(ctx, list_of(ctx, today), v.schedule_second_half[panel] ? 1 : 0);
  select_menu_window(ctx);
}

void draw_item_list(Context& ctx, const char* const* times, const char* const* texts, int count,
                    ItemListMode mode) {
  const int text_colour = role(ctx, kRoleWindowText);
  for (int i = 0; i < count; ++i) {
    if (mode == ItemListMode::memory_list) {
      char label[16];
      std::snprintf(label, sizeof label, "[f･%d]"_sjis, i + 1);  // [f･n]
      put_text_in_window(ctx, 2, 17 + i, role(ctx, kRoleWindowTitle), label);
      fill_blanks_in_window(ctx, 8, 17 + i, text_colour, 42);
      put_text_in_window(ctx, 8, 17 + i, text_colour, texts[i]);
      continue;
    }
    const int row = 3 + i;
    fill_blanks_in_window(ctx, 8, row, text_colour, 42);
    // Here the marks and the colour suffix are part of what the user edits. The time column is not
    // blanked in this mode; draw_form_rows does that beforehand.
    if (mode == ItemListMode::editor_list) {
      put_text_in_window(ctx, 8, row, text_colour, texts[i]);
      if (times[i][0] != '*') put_text_in_window(ctx, 2, row, text_colour, times[i]);
      continue;
    }
    char display[43];
    const int colour = split_item_text(ctx, texts[i], display);
    put_text_in_window(ctx, 8, row, colour, display);
    if (times[i][0] != '*') {
      fill_blanks_in_window(ctx, 2, row, colour, 5);
      put_text_in_window(ctx, 2, row, colour, times[i]);
    }
  }
}

void show_full_day_list(Context& ctx, int which) {
  const DayList& list = list_of(ctx, which == 0);
  open_window(ctx, 14, 4, 65, 18);
  put_text(ctx, 28, 4, role(ctx, kRoleWindowTitle),
           panel_title(ctx, which == 0 ? PanelTitle::today : PanelTitle::tomorrow));
  const char* times[DayList::kCapacity];
  const char* texts[DayList::kCapacity];
  // The pointer arrays hold kCapacity entries, so the count is limited to that. The pointers refer
  // to the strings of the list itself, which must stay unchanged until they are drawn.
  const int count = list.count < DayList::kCapacity ? list.count : DayList::kCapacity;
  for (int i = 0; i < count; ++i) {
    times[i] = list.items[i].time.c_str();
    texts[i] = list.items[i].text.c_str();
  }
  draw_item_list(ctx, times, texts, count, ItemListMode::full_list);
  wait_key(ctx, true);
  close_window(ctx, 14, 4, 65, 18);
}
