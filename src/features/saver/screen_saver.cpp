#include "features/saver/screen_saver.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/launch_batch.h"
#include "data/side_files.h"
#include "features/context.h"
#include "features/mouse/mouse.h"
#include "features/session/screen_session.h"
#include "host/encoding.h"
#include "platform/byte_text.h"
#include "platform/sjis_literal.h"
#include "screen/allocation.h"
#include "screen/console_ops.h"
#include "screen/drawing.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

constexpr const char* kLogo = "Ω"_sjis;
constexpr int kSavedLeft = 3, kSavedTop = 2, kSavedRight = 77, kSavedBottom = 24;
// Columns 3-77 and rows 2-24 make 75 by 23 cells, at four bytes a cell; a change to the rectangle
// has to change this size too.
constexpr std::size_t kSavedBytes = 75 * 23 * 4;
constexpr std::size_t kCommandBytes = 58;

// Runs through 1-7 and skips 0.
void next_logo_colour(ScreenState& s) { s.logo_colour = s.logo_colour >= 7 ? 1 : s.logo_colour + 1; }

// The hour or minute in two characters of a time field; -1 when they hold no digit.
int two_digit_number(const char* text) {
  int value = -1;
  for (int i = 0; i < 2 && text[i] >= '0' && text[i] <= '9'; ++i)
    value = (value < 0 ? 0 : value * 10) + (text[i] - '0');
  return value;
}
// Strictly later: an alarm in the current minute does not count.
bool later_than(int hour, int minute, int now_hour, int now_minute) {
  return hour > now_hour || (hour == now_hour && minute > now_minute);
}

void builtin_saver(Context& ctx) {
  ScreenState& s = ctx.screen;
  const Settings& settings = ctx.model.settings;
  if (s.saver_buffer == nullptr) s.saver_buffer = static_cast<uint8_t*>(alloc_zeroed(ctx, kSavedBytes));
  const int shape = settings.cursor_shape;
  if (shape != 0) set_cursor_shape(ctx, 0);
  read_text_rect(ctx, kSavedLeft, kSavedTop, kSavedRight, kSavedBottom, s.saver_buffer);
  if (settings.mouse) draw_mouse_cursor(ctx, 1);
  draw_clock_panel(ctx);
  graphics_off(ctx);
  console_write(ctx, "\x1b[2J");

  const int mouse_x = ctx.model.view.mouse_x, mouse_y = ctx.model.view.mouse_y;
  for (;;) {
    const KeyCode key = read_console_key(ctx);  // the key that ends the saver goes no further
    if (run_idle_tick(ctx, TickMode::stop_alarm)) console_write(ctx, "\x1b[2J");
    if (settings.saver_kind != 0) saver_step(ctx);
    if (settings.mouse) {
      poll_mouse(ctx, false);
      if (ctx.mouse.left || ctx.mouse.right || ctx.model.view.mouse_x != mouse_x ||
          ctx.model.view.mouse_y != mouse_y) {
        settle_mouse_click(ctx);
        break;
      }
    }
    if (key != kKeyNone) break;
  }

  console_write(ctx, "\x1b[2J");
  write_text_rect(ctx, kSavedLeft, kSavedTop, kSavedRight, kSavedBottom, s.saver_buffer);
  graphics_on(ctx);
  if (settings.mouse) draw_mouse_cursor(ctx, 2);
  if (shape == 1 || shape == 2) set_cursor_shape(ctx, shape);
}

}  // namespace

// Moves the logo one step, with two blanks wiping its old double-byte cell pair. Direction turns
// at columns 1 and 79 and rows 1 and 25, and each turn changes the colour, so a corner changes it
// twice. The edges are tested for equality, so the steps must land on them exactly.
void saver_step(Context& ctx) {
  ScreenState& s = ctx.screen;
  put_text(ctx, s.logo_column, s.logo_row, s.logo_colour, "  ");
  if (s.logo_column == 79 || s.logo_column == 1) {
    s.logo_column_step = -s.logo_column_step;
    next_logo_colour(s);
  }
  if (s.logo_row == 25 || s.logo_row == 1) {
    s.logo_row_step = -s.logo_row_step;
    next_logo_colour(s);
  }
  s.logo_column += s.logo_column_step;
  s.logo_row += s.logo_row_step;
  put_text(ctx, s.logo_column, s.logo_row, s.logo_colour, kLogo);
  // The start of the second retrace from now.
  Clock& clock = ctx.machine.clock;
  const int64_t until = (clock_now_us(clock) / kRetraceMicros + 2) * kRetraceMicros;
  wait_until(ctx, until);
}

// out must hold 58 bytes; snprintf cuts longer commands to 57 and the NUL. A leading '?' leaves
// the choice to pick_line, and a leading '$' appends the weekday: "$abc" on weekday 3 gives "abc
// 3", while weekday 7 gives 0.
void build_saver_command(Context& ctx, char* out) {
  const char* prg = ctx.model.settings.saver_command.c_str();
  std::memset(out, 0, kCommandBytes);
  if (prg[0] == '?') {
    pick_line(ctx, out, prg + 1, 0);
  } else if (prg[0] == '$') {
    std::snprintf(out, kCommandBytes, "%s %d", prg + 1, ctx.today.weekday % 7);
  } else {
    std::snprintf(out, kCommandBytes, "%s", prg);
  }
}

// Computes the seconds until the saver has to end and starts the countdown that saver_timer_tick
// continues. It must run again before each saver_run_time, which uses the countdown up.
long saver_time_left(Context& ctx) {
  const HeaderState& h = ctx.header;
  const Settings& settings = ctx.model.settings;
  const DateTime now = clock_now(ctx.machine.clock);
  bool taken = false;
  int alarm_hour = 0, alarm_minute = 0;
  const DayList& list = ctx.days.today;
  for (int i = 0; i < list.count && i < DayList::kCapacity && !taken; ++i) {
    const char* time = list.items[i].time.c_str();
    const char* text = list.items[i].text.c_str();
    int hour = two_digit_number(time);
    // The length is tested before the minutes at offset 3 are read; "14:30" gives 14 and 30.
    int minute = std::strlen(time) >= 5 ? two_digit_number(time + 3) : -1;
    if (hour < 0 || minute < 0) continue;  // an item without a time sounds no alarm
    // An item ending in "**" and timed after early_alarm_text is moved forward by advance_alarm
    // seconds: 09:10 with 900 becomes minute -5, then 08:55. Other "**" items also pass the "*"
    // test below and keep their own time.
    if (ends_with(text, "**") && std::strncmp(time, h.early_alarm_text.c_str(), 5) > 0) {
      minute -= settings.advance_alarm / 60;
      while (minute < 0) {
        minute += 60;
        --hour;
      }
    } else if (!ends_with(text, "*") && text[0] != '[') {
      continue;
    }
    // The first match in list order is taken, not the earliest time, so the result relies on the
    // order of the list.
    if (later_than(hour, minute, now.hour, now.minute)) {
      taken = true;
      alarm_hour = hour;
      alarm_minute = minute;
    }
  }
  // The target is midnight unless something comes sooner: an alarm within the current hour, or the
  // next full hour when the alarm is later or time_signal is set.
  int target_hour = 24, target_minute = 0;
  if (taken && alarm_hour <= now.hour) {
    target_hour = alarm_hour;
    target_minute = alarm_minute;
  } else if (taken || settings.time_signal) {
    target_hour = now.hour + 1;
  }
  ScreenState& s = ctx.screen;
  // Stops 10 seconds ahead of the target: at 14:20:15 with an alarm at 14:50 this gives 1800 - 15
  // - 10 = 1775. Close to the target the result can be zero or negative.
  s.saver_remaining_s =
      (target_hour - now.hour) * 3600L + (target_minute - now.minute) * 60L - now.second - 10;
  // Slices of 600 seconds, with up to 630 taken at once, so the last slice is never a short
  // remainder of 30 or less after a full one.
  s.saver_interval_s = s.saver_remaining_s <= 630 ? s.saver_remaining_s : 600;
  s.saver_stop = false;
  return s.saver_remaining_s;
}

void saver_timer_tick(Context& ctx) {
  ScreenState& s = ctx.screen;
  s.saver_remaining_s -= s.saver_interval_s;
  if (s.saver_remaining_s < 5) {
    s.saver_stop = true;
    return;
  }
  s.saver_interval_s = s.saver_remaining_s <= 630 ? s.saver_remaining_s : 600;
}

// Plays the countdown through without waiting and adds up its slices: 1775 is 600 + 600 + 575.
// Afterwards saver_stop is set, and a countdown that starts at zero or below gives 0.
long saver_run_time(Context& ctx) {
  long total = 0;
  while (!ctx.screen.saver_stop && ctx.screen.saver_interval_s > 0) {
    total += ctx.screen.saver_interval_s;
    saver_timer_tick(ctx);
  }
  return total;
}

SaverEnd run_external_saver(Context& ctx) {
  Settings& settings = ctx.model.settings;
  const int mode = settings.saver_kind;
  char command[kCommandBytes];
  build_saver_command(ctx, command);
  long interval = 0;
  if (mode == 4) {
    saver_time_left(ctx);
    interval = ctx.screen.saver_interval_s;
  }

  if (interval > 30 || mode == 3) {
    screen_restore(ctx, false);
    Clock& clock = ctx.machine.clock;
    clock.child_time_limit_s = mode == 4 ? saver_run_time(ctx) : 0;
    DosDrives& dos = ctx.machine.dos;
    ctx.host.run_child(ctx.machine, sjis_to_utf8(command), dos_to_host_path(dos, dos_current_directory(dos)));
    clock.child_time_limit_s = 0;
    return SaverEnd::child_ended;
  }
  if (mode != 2) return SaverEnd::none;  // mode 4 with 30 seconds or less to go: nothing runs

  // The batch line is written from CRT_PRG, so the chosen command takes its place; a write
  // that fails leaves the setting as it was, so that a later save does not store the choice.
  const std::string original = settings.saver_command.c_str();
  if (original[0] == '?' || original[0] == '$') settings.saver_command.assign(command);
  SaverEnd end = SaverEnd::none;
  const LaunchPlan plan = plan_launch(ctx, Launch::saver());
  if (plan.refused)
    show_launch_refused(ctx);
  else if (write_launch_batch(ctx, plan))
    end = SaverEnd::launch;
  settings.saver_command.assign(original.c_str());
  return end;
}

SaverEnd run_screen_saver(Context& ctx) {
  if (ctx.model.settings.saver_kind >= 2 && ctx.shell.loop_busy == 0) return run_external_saver(ctx);
  builtin_saver(ctx);
  return SaverEnd::woken;
}

int saver_timeout_seconds(int value, int direction) {
  static constexpr int kTable[8] = {0, 60, 180, 300, 600, 1200, 1800, 0};
  if (direction) return value >= 0 && value < 8 ? kTable[value] : 0;
  for (int i = 0; i < 7; ++i)
    if (kTable[i] == value) return i;
  return 7;
}
