#include "features/main_screen/alarms.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "features/context.h"
#include "features/header/header.h"
#include "features/mouse/mouse.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

int64_t now_seconds(const Context& ctx) { return clock_now_us(ctx.machine.clock) / 1000000; }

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

namespace {

// A program reference of today's list runs once in its minute, also when its launch has ended
// the menu and kv has started it again within that minute; kv is told which minute it was.
void run_reference_once(Context& ctx, const char* time_text, const char* text) {
  HeaderState& h = ctx.header;
  char minute[20];
  std::snprintf(minute, sizeof minute, "%.10s %.5s", ctx.today.today_key.c_str(), time_text);
  if (h.reference_run_minute == minute) return;
  h.reference_run_minute.assign(minute);
  ctx.machine.handed.reference_minute = minute;
  if (ctx.run_reference != nullptr) ctx.run_reference(ctx, text);
}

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
        run_reference_once(ctx, time_text, text);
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

}  // namespace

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

void wait_key_after_program(Context& ctx) {
  int64_t checked = now_seconds(ctx);
  settle_mouse_click(ctx);
  for (;;) {
    const KeyCode key = read_console_key(ctx);
    // Every minute that began since the last look, so that a slow pass loses none.
    const int64_t now = now_seconds(ctx);
    for (int64_t minute = (checked / 60 + 1) * 60; minute <= now; minute += 60)
      sound_alarm_in_pause(ctx, minute);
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
