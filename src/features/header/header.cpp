// The header panel and the idle tick.
#include "features/header/header.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/schedule_files.h"
#include "data/side_files.h"
#include "features/context.h"
#include "features/help/help.h"
#include "features/menu/menu_page.h"
#include "features/mouse/mouse.h"
#include "features/saver/screen_saver.h"
#include "features/scheduler/archive.h"
#include "features/scheduler/calendar.h"
#include "features/scheduler/day_window.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "platform/text_vram.h"
#include "screen/console_ops.h"
#include "screen/drawing.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"
#include "screen/utilities.h"

namespace {

int64_t now_seconds(const Context& ctx) { return clock_now_us(ctx.machine.clock) / 1000000; }

void two_digits(char* out, int v) {
  out[0] = static_cast<char>('0' + (v / 10) % 10);
  out[1] = static_cast<char>('0' + v % 10);
}

void make_time_text(FixedText<8>& t, int64_t seconds) {
  DateTime d = date_time_from_us(seconds * 1000000);
  char b[9] = {};
  two_digits(b, d.hour);
  b[2] = ':';
  two_digits(b + 3, d.minute);
  b[5] = ':';
  two_digits(b + 6, d.second);
  t.assign(b);
}

// One header digit (or ":") as its single-cell glyph; glyphs stand one column apart, so each
// one overwrites the spare second cell of the one before.
void put_digit(Context& ctx, int column, int row, int attr, char c) {
  put_text(ctx, column, row, attr, digit_glyph(ctx, c, false));
}

// A character of the PC-9801's half-width two-byte set (lead byte 85h): the header writes
// English letters and digits this way.
void put_half_width_letter(Context& ctx, int column, int row, int attr, char c) {
  char glyph[3] = {'\x85', static_cast<char>(static_cast<unsigned char>(c) + 0x1F), 0};
  put_text(ctx, column, row, attr, glyph);
}

}  // namespace

void draw_clock(Context& ctx, bool full) {
  const QuietPointer quiet(ctx);
  HeaderState& h = ctx.header;
  const Settings& s = ctx.model.settings;
  const int attr = role(ctx, kRoleDateClock);
  int hour = h.hour;
  bool afternoon = false;
  if (s.clock_12h) {
    if (hour >= 12) {
      afternoon = true;
      hour -= 12;  // noon shows 00
    } else if (hour == 0) {
      hour = 12;
    }
  }
  char hh[2];
  two_digits(hh, hour);
  put_digit(ctx, 4, 7, attr, hh[0]);
  put_digit(ctx, 5, 7, attr, hh[1]);
  for (int i = 0; i < 3; ++i) put_digit(ctx, 6 + i, 7, attr, h.time_text[2 + i]);
  if (s.clock_12h)
    put_text(ctx, 9, 7, attr, afternoon ? " PM" : " AM");
  else
    put_digit(ctx, 9, 7, attr, ':');

  // The old second hand goes first, so that erasing it cannot cut a gap into the other hands.
  if (s.clock_seconds && h.second_hand_drawn) draw_clock_hand(ctx, h.hand_second, 0, 14, 0);
  if (h.second == 0 || !h.clock_drawn || full) {
    if (h.clock_drawn) draw_clock_hands(ctx, h.hand_hour, h.hand_minute, 14);
    h.hand_hour = h.hour;
    h.hand_minute = h.minute;
  }
  draw_clock_hands(ctx, h.hour, h.minute, 12);
  if (s.clock_seconds) {
    draw_clock_hand(ctx, h.second, 0, 13, 0);
    h.hand_second = h.second;
    h.second_hand_drawn = true;
  }
  h.clock_drawn = true;
}

void redraw_clock(Context& ctx) {
  const QuietPointer quiet(ctx);
  HeaderState& h = ctx.header;
  draw_clock_panel(ctx);
  h.second_hand_drawn = false;  // the panel was painted over the old hands
  h.clock_drawn = false;
  draw_clock(ctx, true);
}

namespace {

// Ten rising two-tone beeps; with_clock keeps the seconds running on the clock meanwhile.
void alarm_tones(Context& ctx, bool with_clock) {
  for (int i = 0; i < 10; ++i) {
    if (with_clock && ctx.model.settings.clock_seconds) draw_clock(ctx, false);
    beep(ctx, 1000, 4);
    beep(ctx, 2000, 4);
  }
}

}  // namespace

void sound_alarm(Context& ctx) { alarm_tones(ctx, true); }

void draw_date_block(Context& ctx) {
  const Today& t = ctx.today;
  const int attr = role(ctx, kRoleDateClock);

  if (english_display(ctx, 5)) {
    for (int i = 0; i < 4; ++i) put_digit(ctx, 6 + i, 2, attr, t.year_text[i]);
    put_text(ctx, 10, 2, attr, " ");
  } else {
    for (int i = 0; i < 4; ++i) put_digit(ctx, 5 + i, 2, attr, t.year_text[i]);
    put_text(ctx, 9, 2, attr, "年"_ja);
  }

  fill_blanks(ctx, 4, 4, attr, 8);
  if (english_display(ctx, 4)) {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* name = kMonths[(t.month + 11) % 12];
    put_half_width_letter(ctx, 5, 4, attr, name[0]);
    put_text(ctx, 6, 4, attr, name + 1);
    put_text(ctx, 8, 4, attr, ".");
    if (t.day_text[0] != '0') put_digit(ctx, 9, 4, attr, t.day_text[0]);
    put_digit(ctx, 10, 4, attr, t.day_text[1]);
    put_text(ctx, 11, 4, attr, " ");
  } else {
    if (t.month_text[0] != '0') put_digit(ctx, 4, 4, attr, t.month_text[0]);
    put_digit(ctx, 5, 4, attr, t.month_text[1]);
    put_text(ctx, 6, 4, attr, "月"_ja);
    if (t.day_text[0] != '0') put_digit(ctx, 8, 4, attr, t.day_text[0]);
    put_digit(ctx, 9, 4, attr, t.day_text[1]);
    put_text(ctx, 10, 4, attr, "日"_ja);
  }

  const int wd = t.weekday % 7;
  if (english_display(ctx, 3)) {
    static const char* const kDays[7] = {
        "Ｓun"_sjis, "Ｍon"_sjis, "Ｔue"_sjis, "Ｗed"_sjis, "Ｔhu"_sjis, "Ｆri"_sjis, "Ｓat"_sjis,
    };
    put_text(ctx, 6, 5, attr, kDays[wd]);
  } else {
    static constexpr auto& kKanji = "日月火水木金土"_ja;
    char k[3] = {kKanji[2 * wd], kKanji[2 * wd + 1], 0};
    put_text(ctx, 5, 5, attr, k);
    put_text(ctx, 7, 5, attr, "曜日"_ja);
  }
}

void draw_drive_box(Context& ctx, bool highlight) {
  const int attr = role(ctx, kRoleDriveBox);
  put_text(ctx, 4, 13, attr, "Disk");
  int drive = ctx.model.view.drive_shown;
  if (drive < 0 || drive > 15) drive = 0;
  char letter[3] = {'\x82', static_cast<char>(0x60 + drive), 0};  // Ａ .. Ｐ
  put_text(ctx, 9, 13, highlight ? attr + 8 : attr, letter);
  put_text(ctx, 11, 13, attr, ":");
}

namespace {

// The information box: columns 2-11, rows 15-22; positions given relative to it.
void clear_info_box(Context& ctx, int attr) {
  for (int row = 15; row <= 22; ++row) fill_blanks(ctx, 2, row, attr, 10);
}
void put_in_box(Context& ctx, int column, int row, int attr, const char* text) {
  put_text(ctx, column + 1, row + 14, attr, text);
}

// The DOS that this program emulates.
constexpr int kDosMajor = 5, kDosMinor = 0;
constexpr int kConventionalKb = 640;

}  // namespace

void show_system_info(Context& ctx) {
  const int attr = role(ctx, kRoleInfoBox);
  clear_info_box(ctx, attr);
  char b[32];
  put_in_box(ctx, 4, 1, attr, "MS-DOS");
  std::snprintf(b, sizeof b, "%d.%d", kDosMajor, kDosMinor);
  if (kDosMinor == 0) std::strcat(b, "0");
  put_in_box(ctx, 5, 2, attr, b);

  put_in_box(ctx, 4, 3, attr, "CPU");
  const int code = detect_cpu_type(ctx);
  const char* name = " V30  ";
  switch (code) {
    case 4:
      name = "80286";
      break;
    case 5:
      name = "386SX";
      break;
    case 6:
      name = "386DX";
      break;
    case 7:
    case 9:
      name = "80486";
      break;
    case 8:
      name = "80386";
      break;
    default:
      break;
  }
  for (int i = 0; name[i] != '\0'; ++i) {
    if (name[i] == ' ')
      put_in_box(ctx, 5 + i, 4, attr, " ");
    else
      put_half_width_letter(ctx, 1 + 5 + i, 14 + 4, attr, name[i]);
  }

  put_in_box(ctx, 4, 5, attr, "Memory");
  std::snprintf(b, sizeof b, "%dKb", kConventionalKb);
  put_in_box(ctx, 5, 6, attr, b);
  const HeapBudget& heap = ctx.machine.heap;
  const unsigned long free_bytes = heap.limit > heap.used ? heap.limit - heap.used : 0;
  std::snprintf(b, sizeof b, "%luKb", free_bytes / 1000 + 168);
  put_in_box(ctx, 5, 7, attr, b);
}

namespace {

// In English the text runs across the box instead of down its columns (letters taken two by
// two down a column cannot be read): seven rows of up to eight cells, broken after a blank
// where the row has one, never inside a double-byte character.
void show_box_text_across(Context& ctx, int attr, const char* text) {
  constexpr std::size_t kWidth = 8;
  constexpr int kRows = 7;
  const std::size_t n = std::strlen(text);
  std::size_t pos = 0;
  for (int row = 1; row <= kRows && pos < n; ++row) {
    while (pos < n && text[pos] == ' ') ++pos;
    std::size_t end = pos, blank = 0;
    while (end < n) {
      const std::size_t width = is_sjis_lead(static_cast<uint8_t>(text[end])) && end + 1 < n ? 2 : 1;
      if (end + width - pos > kWidth) break;
      if (text[end] == ' ') blank = end;
      end += width;
    }
    if (end < n && text[end] != ' ' && blank > pos) end = blank;
    put_in_box(ctx, 3, row, attr, std::string(text + pos, end - pos).c_str());
    pos = end;
  }
}

}  // namespace

void show_box_text(Context& ctx, int which) {
  const int attr = role(ctx, kRoleInfoBox);
  clear_info_box(ctx, attr);
  const char* text = which ? ctx.days.event_text.c_str() : ctx.side.maxim.c_str();
  if (in_english(ctx)) {
    show_box_text_across(ctx, attr, text);
    return;
  }
  static const int kColumns[4] = {9, 7, 5, 3};
  const std::size_t n = std::strlen(text);
  for (std::size_t k = 0; k < 28 && 2 * k < n; ++k) {
    char ch[3] = {text[2 * k], text[2 * k + 1], 0};
    put_in_box(ctx, kColumns[k / 7], 1 + static_cast<int>(k % 7), attr, ch);
  }
}

namespace {

// The first item of today's list whose alarm falls at time_text ("HH:MM:SS", the minute
// compared) or, with FIRST_B, at early_text for a "**" item; -1 for none, and for an alarm kv
// (or the pause after a program) has rung in that minute. With references, a "[" item of that
// minute has its program reference run, once in the minute.
int alarm_item_at(Context& ctx, const char* time_text, const char* early_text, bool references) {
  HeaderState& h = ctx.header;
  const Settings& s = ctx.model.settings;
  const DayList& list = ctx.days.today;
  for (int i = 0; i < list.count && i < DayList::kCapacity; ++i) {
    const DayListItem& item = list.items[i];
    const char* text = item.text.c_str();
    const std::size_t n = std::strlen(text);
    bool alarm = false;
    if (s.advance_alarm != 0 && std::strncmp(item.time.c_str(), early_text, 5) == 0 && n >= 2 &&
        text[n - 1] == '*' && text[n - 2] == '*') {
      alarm = true;
    } else if (std::strncmp(item.time.c_str(), time_text, 5) == 0) {
      if (n >= 1 && text[n - 1] == '*') {
        alarm = true;
      } else if (references && text[0] == '[' && !h.reference_started) {
        h.reference_started = true;
        if (ctx.run_reference != nullptr) ctx.run_reference(ctx, text);
      }
    }
    if (!alarm) continue;
    if (!h.alarm_rung_by_kv.empty() &&
        std::strncmp(h.alarm_rung_by_kv.c_str(), ctx.today.today_key.c_str(), 10) == 0 &&
        std::strncmp(h.alarm_rung_by_kv.c_str() + 11, time_text, 5) == 0)
      return -1;  // rung while the launched program ran, or in the pause after it
    return i;
  }
  return -1;
}

// Step 6 of the tick: at second 0 the first item of today's list whose time has come sounds its
// alarm or, for a "[" item, runs its program reference once in that minute.
void run_item_alarms(Context& ctx) {
  HeaderState& h = ctx.header;
  if (h.second != 0) {
    h.reference_started = false;
    h.alarm_started = false;
    if (h.second >= 15)
      h.alarm_active = false;
    else if (h.alarm_active && h.second % 2 == 0)
      sound_alarm(ctx);
    return;
  }
  const int i = alarm_item_at(ctx, h.time_text.c_str(), h.early_alarm_text.c_str(), true);
  if (i >= 0) {
    h.alarm_active = true;
    if (h.alarm_started) {
      sound_alarm(ctx);
    } else {
      h.alarm_started = true;
      show_alarm_item(ctx, i);
    }
  }
}

// The pause after a program: the alarm of the minute that began at minute_s sounds, its item is
// written under the pause's note, and it is marked rung, so that the menu does not sound it again.
void sound_alarm_in_pause(Context& ctx, int64_t minute_s) {
  HeaderState& h = ctx.header;
  FixedText<8> time_text, early_text;
  make_time_text(time_text, minute_s);
  make_time_text(early_text, minute_s + ctx.model.settings.advance_alarm);
  const int i = alarm_item_at(ctx, time_text.c_str(), early_text.c_str(), false);
  if (i < 0) return;
  const DayListItem& item = ctx.days.today.items[i];
  char line[64];
  std::snprintf(line, sizeof line, "\n%s %s", item.time.c_str(), item.text.c_str());
  const std::size_t n = std::strlen(line);
  if (n > 0) line[n - 1] = 0;  // the last alarm mark
  console_write(ctx, line);
  char rung[20];
  std::snprintf(rung, sizeof rung, "%.10s %.5s", ctx.today.today_key.c_str(), time_text.c_str());
  h.alarm_rung_by_kv.assign(rung);
  alarm_tones(ctx, false);
}

void change_of_day(Context& ctx) {
  const int month_before = ctx.today.month;
  ctx.model.view.maxim_number = 0;
  start_of_day(ctx);
  const ViewState& v = ctx.model.view;
  show_menu_page(ctx, v.page, v.entry, true, ctx.side.colours.role[kRoleMenu]);
  draw_header(ctx);
  set_palette(ctx, ctx.side.colours.palette);
  const bool by_day = ctx.model.settings.old_schedule_by_day;
  if (by_day || ctx.today.month != month_before) archive_old_schedule(ctx);
}

}  // namespace

void start_of_day(Context& ctx) {
  Today& t = ctx.today;
  const DateTime d = clock_now(ctx.machine.clock);
  char b[16];
  std::snprintf(b, sizeof b, "%04d", d.year);
  t.year_text.assign(b);
  two_digits(b, d.month);
  t.month_text.assign(b, 2);
  two_digits(b, d.day);
  t.day_text.assign(b, 2);
  t.weekday = d.weekday;
  t.year = d.year;
  t.month = d.month;
  t.day = d.day;
  std::snprintf(b, sizeof b, "%04d/%02d/%02d", d.year, d.month, d.day);
  t.today_key.assign(b);
  load_colours(ctx);
  load_day_lists(ctx);
  load_maxim(ctx, ctx.model.view.maxim_number);
  ViewState& v = ctx.model.view;
  v.event_text_shown = !ctx.days.event_text.empty();
  if (v.event_text_shown) v.window3_sysinfo = false;
}

void draw_header(Context& ctx) {
  ViewState& v = ctx.model.view;
  if (v.window1_calendar)
    show_calendar_panel(ctx);
  else
    draw_schedule_panel(ctx, 0);
  draw_date_block(ctx);
  draw_drive_box(ctx, false);
  if (v.window3_sysinfo)
    show_system_info(ctx);
  else
    show_box_text(ctx, v.event_text_shown ? 1 : 0);
  v.window2_help = toggle_help_panel(ctx, v.window2_help ? 0 : 1) != 0;
  show_function_key_labels(ctx, 0);
  select_menu_window(ctx);
}

void show_alarm_item(Context& ctx, int i) {
  HeaderState& h = ctx.header;
  const DayListItem& item = ctx.days.today.items[i];
  char text[64];
  std::snprintf(text, sizeof text, "%s %s", item.time.c_str(), item.text.c_str());
  const std::size_t n = std::strlen(text);
  if (n > 0) text[n - 1] = 0;  // the last alarm mark
  open_message_area(ctx);
  put_text(ctx, 15, 2, ctx.side.colours.role[kRoleInfoBox] + 16, text);
  if (h.alarm_display_open) return;  // an alarm during the wait only rewrites the text
  h.alarm_display_open = true;
  wait_key(ctx, true);
  close_message_area(ctx);
  h.alarm_display_open = false;
}

bool clock_tick(Context& ctx, int mode) {
  HeaderState& h = ctx.header;
  const Settings& s = ctx.model.settings;

  // 1. The clock; a jump of more than a second (a child program, a long wait) redraws it whole.
  const int64_t now = now_seconds(ctx);
  const DateTime dt = date_time_from_us(now * 1000000);
  h.hour = dt.hour;
  h.minute = dt.minute;
  h.second = dt.second;
  const int64_t previous = h.previous_tick_s;
  if (now > previous + 1) {
    make_time_text(h.time_text, now);
    redraw_clock(ctx);
  }
  h.previous_tick_s = now;

  // 2. Screen saver time-out: activity restarts the count-down; an idle tick that reaches the
  //    deadline starts the saver. A tick that jumps over the deadline second (a suspended
  //    terminal, a busy host) counts as reaching it; a deadline never armed by a key is 0.
  if (s.saver_delay != 0) {
    if (mode != 0)
      h.saver_deadline = now + s.saver_delay;
    else if (h.saver_deadline != 0 && previous < h.saver_deadline && now >= h.saver_deadline)
      run_screen_saver(ctx);
  }

  // 3. Activity only.
  if (mode == 1) return false;

  // 4. Time texts.
  make_time_text(h.time_text, now);
  char day[3];
  two_digits(day, dt.day);
  day[2] = 0;
  h.day_text_now.assign(day);
  if (s.advance_alarm != 0) make_time_text(h.early_alarm_text, now + s.advance_alarm);

  // 5. A key or a click stops a sounding alarm.
  if (mode != 0 || ctx.mouse.left || ctx.mouse.right) h.alarm_active = false;

  // 6. Alarms and program references of today's items.
  run_item_alarms(ctx);

  // 7. Once a second.
  if (now != h.last_second_redraw_s) {
    if (mode != 2) {
      if (h.minute != h.last_clock_minute || s.clock_seconds || !h.clock_drawn) {
        draw_clock(ctx, false);
        h.last_clock_minute = h.minute;
      }
      // The seconds come after the clock: the ":" glyph at column 9 spills into column 10.
      if (!s.clock_12h) {
        const int attr = role(ctx, kRoleDateClock);
        put_digit(ctx, 10, 7, attr, h.time_text[6]);
        put_digit(ctx, 11, 7, attr, h.time_text[7]);
        put_text(ctx, 12, 7, attr, " ");
      }
    }
    if (s.time_signal) {
      if (h.minute == 59 && h.second >= 57) {
        beep(ctx, 420, 7);
      } else if (h.minute == 0 && h.second == 0) {
        ctx.machine.beeper.frequency_hz = 840;
        if (!ctx.machine.beeper.on) ++ctx.machine.beeper.starts;
        ctx.machine.beeper.on = true;
        h.signal_on = true;
      } else if (h.minute == 0 && h.signal_on) {
        ctx.machine.beeper.frequency_hz = 2000;
        ctx.machine.beeper.on = false;
        h.signal_on = false;
      }
    }
    h.last_second_redraw_s = now;
  }

  // 8. Change of day, put off while a window covers the main screen.
  if (!ctx.today.day_text.empty() && !(h.day_text_now == ctx.today.day_text.c_str()) &&
      ctx.screen.main_screen_clear) {
    change_of_day(ctx);
    return true;
  }
  return false;
}

void wait_key_after_program(Context& ctx) {
  int64_t checked = now_seconds(ctx);
  settle_mouse_click(ctx);
  for (;;) {
    const KeyCode key = read_console_key(ctx);
    // Every minute that began since the last look, so that a slow pass loses none.
    const int64_t now = now_seconds(ctx);
    for (int64_t minute = (checked / 60 + 1) * 60; minute <= now; minute += 60) sound_alarm_in_pause(ctx, minute);
    checked = std::max(checked, now);
    if (ctx.model.settings.mouse) {
      poll_mouse(ctx, false);
      if (ctx.mouse.left || ctx.mouse.right) {
        settle_mouse_click(ctx);
        return;
      }
    }
    if (key != kKeyNone) return;
  }
}
