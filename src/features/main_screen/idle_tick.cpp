#include "features/main_screen/idle_tick.h"

#include <cstdint>

#include "features/context.h"
#include "features/header/header.h"
#include "features/main_screen/alarms.h"
#include "features/main_screen/day_cycle.h"
#include "features/main_screen/main_screen.h"
#include "screen/key_reads.h"

namespace {

int64_t now_seconds(const Context& ctx) { return clock_now_us(ctx.machine.clock) / 1000000; }

void two_digits(char* out, int v) {
  out[0] = static_cast<char>('0' + (v / 10) % 10);
  out[1] = static_cast<char>('0' + v % 10);
  out[2] = 0;
}

}  // namespace

bool idle_tick(Context& ctx, TickMode mode) {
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
    if (mode != TickMode::poll)
      h.saver_deadline = now + s.saver_delay;
    else if (h.saver_deadline != 0 && previous < h.saver_deadline && now >= h.saver_deadline)
      run_main_screen_saver(ctx);
  }

  // 3. Activity only.
  if (mode == TickMode::activity) return false;

  // 4. Time texts.
  make_time_text(h.time_text, now);
  char day[3];
  two_digits(day, dt.day);
  h.day_text_now.assign(day);
  if (s.advance_alarm != 0) make_time_text(h.early_alarm_text, now + s.advance_alarm);

  // 5. A key or a click stops a sounding alarm.
  if (mode != TickMode::poll || ctx.mouse.left || ctx.mouse.right) h.alarm_active = false;

  // 6. Alarms and program references of today's items.
  run_item_alarms(ctx);

  // 7. Once a second.
  if (now != h.last_second_redraw_s) {
    if (mode != TickMode::stop_alarm) {
      if (h.minute != h.last_clock_minute || s.clock_seconds || !h.clock_drawn) {
        draw_clock(ctx, false);
        h.last_clock_minute = h.minute;
      }
      draw_clock_seconds(ctx);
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
