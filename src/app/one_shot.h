#pragma once
// Commands that run instead of the menu and end: the agenda on the standard output, and the
// schedule written to or read from an iCalendar file. They read the data directory as the
// menu does; only --import-ics writes, and only the schedule file.
//
//   --agenda [DAYS]        today's schedule (DAYS days from today, 1 to 366) as UTF-8 lines
//   --export-ics FILE      the schedule and the repeating events as an iCalendar file
//   --import-ics FILE      the events of an iCalendar file added to the schedule
//   --sync DIR             the schedule and a vdir (one iCalendar file per item) kept in step
//   --clock "YYYY-MM-DD HH:MM:SS"   the day and time taken as now
// Other arguments without "--" are the program's own (the configuration file name).
#include <cstdint>
#include <string>
#include <vector>

struct Context;

enum class OneShotKind : uint8_t { none, agenda, export_ics, import_ics, sync };

struct OneShotOptions {
  OneShotKind kind = OneShotKind::none;
  int days = 1;      // --agenda
  std::string file;  // --export-ics, --import-ics; the directory of --sync
  bool has_clock = false;
  int64_t clock_us = 0;           // local-time scale, as Clock
  std::vector<std::string> args;  // the program's own arguments, args[0] = program name
};

// Finds a one-shot command in args (args[0] is the program name). kind none (and true) when
// there is none; false with a message in *error for a malformed one or an option it cannot
// take.
bool parse_one_shot_options(const std::vector<std::string>& args, OneShotOptions* options,
                            std::string* error);

// Sets up a context for a one-shot command: the clock, the start switches, the data directory
// and the configuration (a missing configuration leaves the defaults).
void prepare_one_shot(Context& ctx, const OneShotOptions& options);

// When argv holds a one-shot command: runs it and sets *exit_code (0 done, 1 failed, 2 wrong
// options or not available) and returns true. The iCalendar commands run in the helper
// program korvex-ics beside the running executable, so that the menu itself never loads the
// calendar library. False when argv holds none.
bool run_one_shot_command(int argc, char** argv, int* exit_code);
