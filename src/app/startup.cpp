/*
 * Takes the process from its argument list to the main loop. program_main resets the switches,
 * charges the model to the allocation budget, finds the data directory and loads the
 * configuration. From the arguments and the resume state it then decides whether the view starts
 * afresh or goes on where the last run stopped. ctx.process carries the findings from step to
 * step, above all whether there were arguments, which is taken as a return from a launched
 * program.
 */
#include "app/startup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "data/configuration.h"
#include "data/disk_heads.h"
#include "data/launch_batch.h"
#include "data/saving.h"
#include "data/schedule_files.h"
#include "features/context.h"
#include "features/main_screen/alarms.h"
#include "features/main_screen/day_cycle.h"
#include "features/main_screen/main_screen.h"
#include "features/mouse/mouse.h"
#include "features/session/unsaved_edits.h"
#include "host/encoding.h"
#include "host/posix/data_directory.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/dialogs.h"
#include "screen/drawing.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

constexpr ScreenText kNoDataFileText = "ﾃﾞｰﾀﾌｧｲﾙが見つかりません.\a"_tr;
constexpr ScreenText kPressAKeyText = "\n何かキーを押してください."_tr;

template <std::size_t N>
void charge(Context& ctx, const FixedText<N>&) {
  // Only the size counts: the field's capacity and one byte for the terminating NUL, so 39 bytes
  // for a FixedText<38>.
  alloc_zeroed(ctx, N + 1);
}

void charge_entry(Context& ctx, const MenuEntry& e) {
  charge(ctx, e.title);
  charge(ctx, e.comment);
  charge(ctx, e.directory);
  charge(ctx, e.command);
}

// The shared work buffers: the number text of the utilities, the file readers' line buffer
// and the dialogs' input line.
constexpr std::size_t kNumberScratchBytes = 20;
constexpr std::size_t kLineScratchBytes = 256;
constexpr std::size_t kInputScratchBytes = 128;
// A day list holds twelve schedule lines of at most 59 bytes each.
constexpr std::size_t kDayListItems = 12;
// 59 bytes of text and the terminating NUL.
constexpr std::size_t kScheduleLineBytes = 60;

}  // namespace

// Has to run before load_configuration, which changes only the switches its file names;
// confirm_quit, for one, stays on when its line is absent.
void reset_start_switches(Context& ctx) {
  Settings& s = ctx.model.settings;
  ViewState& v = ctx.model.view;
  v.schedule_second_half = {};
  s.english = {};
  s.mouse = s.fep = s.time_signal = s.weekday_colours = s.resume = s.swap_schedule_windows = false;
  s.fep_belt = s.confirm_quit = s.holidays = true;
}

void allocate_model(Context& ctx) {
  MenuData& m = ctx.model;
  charge(ctx, ctx.process.configuration_name);
  charge(ctx, ctx.process.data_directory);
  const Settings& s = m.settings;
  charge(ctx, s.saver_command);
  charge(ctx, s.startup_reference);
  charge(ctx, s.search_file);
  charge(ctx, s.memo_directory);
  charge(ctx, s.mirror_directory);
  charge(ctx, s.colour_tool_directory);
  charge(ctx, s.password);
  for (int p = 1; p <= 14; ++p) {
    charge(ctx, m.page(p).title);
    for (int e = 1; e <= 9; ++e) charge_entry(ctx, m.page(p).entry(e));
  }
  for (int k = 1; k <= 20; ++k) {
    charge(ctx, m.function_key(k).label);
    charge(ctx, m.function_key(k).directory);
    charge(ctx, m.function_key(k).command);
  }
  for (int c = 1; c <= 14; ++c) charge(ctx, m.command(c));
  alloc_zeroed(ctx, kNumberScratchBytes);
  alloc_zeroed(ctx, kLineScratchBytes);
  alloc_zeroed(ctx, kInputScratchBytes);
  // The two day lists, each 12 lines of 60 bytes, 720 bytes in all.
  alloc_zeroed(ctx, kDayListItems, kScheduleLineBytes);
  alloc_zeroed(ctx, kDayListItems, kScheduleLineBytes);
}

void find_data_directory(Context& ctx) {
  ProcessState& p = ctx.process;
  p.returned = !p.arguments.empty();
  const DataDirectorySearch search = search_data_directory(p.arguments);
  p.configuration_name = search.configuration_name.c_str();
  p.data_directory.clear();
  p.data_host_directory = search.host_directory;
  p.configuration_not_found = search.found_file.empty();
  // A directory without a configuration file in it: the search gave a place for the data, but
  // nothing to load.
  p.make_data_directory_first = p.configuration_not_found && !search.host_directory.empty();
  // The drives must be loaded before host_to_dos_path below, which uses them to express the host
  // directory as a DOS path.
  dos_load_drives(ctx.machine.dos, search.host_directory);
  if (search.host_directory.empty()) return;
  std::string dos_dir = host_to_dos_path(ctx.machine.dos, search.host_directory);
  if (dos_dir.empty()) return;
  // File names can then be appended directly: "C:\KV" becomes "C:\KV\", while a root such as "C:\"
  // stays as it is.
  if (dos_dir.back() != '\\') dos_dir += '\\';
  p.data_directory = dos_dir.c_str();
}

void program_main(Context& ctx) {
  ProcessState& p = ctx.process;
  ViewState& view = ctx.model.view;
  const Settings& settings = ctx.model.settings;

  reset_start_switches(ctx);
  allocate_model(ctx);
  find_data_directory(ctx);
  p.resume_code = static_cast<int16_t>(read_resume_state(ctx));
  if (!p.returned) view.maxim_number = 0;

  flush_keys(ctx);
  console_write(ctx, "\x1b[>5h");
  // The launched program's output is still on the screen; the note goes under it.
  const bool paused = p.resume_code == 3 && p.returned;
  if (paused) console_write(ctx, tr(ctx, kPressAKeyText));

  // A failed load does not stop the start: after the message and a key the menu opens with the
  // values the model already has. configuration_missing is set only if no file was found, not if
  // one was found but could not be opened.
  if (!load_configuration(ctx)) {
    p.configuration_missing = p.configuration_not_found;
    console_write(ctx, tr(ctx, kNoDataFileText));
    wait_key(ctx, false);
  }
  remove_stale_save_files(ctx, static_cast<int64_t>(std::time(nullptr)));
  recover_schedule_archive(ctx);
  start_of_day(ctx);

  p.current_drive = static_cast<int16_t>(ctx.machine.dos.current_drive);
  p.drive_count = static_cast<int16_t>(std::clamp(ctx.machine.dos.count(), 1, 16));

  const bool second_argument = p.arguments.size() >= 2;
  // A resume code below 2 or a second argument puts the view on the first entry of page 1. If that
  // argument begins with "1", the windows stay as they were; otherwise they are set from the
  // loaded configuration, which is why this follows load_configuration.
  if (p.resume_code < 2 || second_argument) {
    view.page = 1;
    view.entry = 1;
    bool keep_windows = second_argument && !p.arguments[1].empty() && p.arguments[1][0] == '1';
    if (!keep_windows) {
      view.drive_shown = p.current_drive;
      view.window2_help = settings.window2_help;
      view.window1_calendar = settings.window1_calendar;
      view.window3_sysinfo = settings.window3_sysinfo;
      view.schedule_windows_swapped = settings.swap_schedule_windows;
      view.fkeys_ten = settings.fkeys_ten;
      view.calendar_month = static_cast<int16_t>(ctx.today.month);
      view.calendar_year = static_cast<int16_t>(ctx.today.year);
      view.maxim_number = 0;
    }
  }

  if (settings.mouse) init_mouse(ctx);
  // The note was written before the configuration was read, but the key is awaited only here,
  // before open_main_screen paints over the program's output.
  if (paused) {
    wait_key_after_program(ctx);
    console_write(ctx, "\n");  // the key ends the line, as DOS's own pause does
  }

  // With the resume switch on, KV_EXE.BAT is kept; KV_EXE2.BAT is deleted either way.
  if (!settings.resume) delete_launch_file(ctx, "KV_EXE.BAT");
  delete_launch_file(ctx, "KV_EXE2.BAT");

  // On a fresh start, the day's event text takes precedence over the system information window.
  if (!p.returned && !ctx.days.event_text.empty()) {
    view.event_text_shown = true;
    view.window3_sysinfo = false;
  }

  open_main_screen(ctx);
  // Drops keys struck during start-up, which the main loop would otherwise take as commands.
  flush_keys(ctx);
  tell_kept_edits(ctx);
  // Only a fresh start passes 1, so ST_EXE does not run again each time a launched program returns
  // to the menu.
  main_loop(ctx, p.returned ? 0 : 1);
}
