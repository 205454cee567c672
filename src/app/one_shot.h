#pragma once
// Commands that run instead of the menu and end: the agenda on the standard output, and the
// schedule written to or read from an iCalendar file. They read the data directory as the
// menu does; only --import-ics writes, and only the schedule file.
//
// The command line (host/command_line.h) names the command: --agenda [DAYS], --export-ics FILE,
// --import-ics FILE or --sync DIR (the schedule and a vdir kept in step), with --clock "YYYY-MM-DD HH:MM:SS" the day and time taken as now; the
// program's own arguments name the configuration.
#include <cstdint>
#include <string>
#include <vector>

#include "host/command_line.h"

struct Context;

struct OneShotOptions {
  OneShotKind kind = OneShotKind::none;
  int days = 1;      // --agenda
  std::string file;  // --export-ics, --import-ics; the directory of --sync
  bool has_clock = false;
  int64_t clock_us = 0;           // local-time scale, as Clock
  std::vector<std::string> args;  // the program's own arguments, args[0] = program name
};

// The one-shot command of a command line read without error; program is args[0].
OneShotOptions one_shot_options(const CommandLine& line, const std::string& program);

// Sets up a context for a one-shot command: the clock, the start switches, the data directory
// and the configuration (a missing configuration leaves the defaults).
void prepare_one_shot(Context& ctx, const OneShotOptions& options);

// When the command line holds a one-shot command: runs it and sets *exit_code (0 done, 1
// failed, 2 not available) and returns true. The iCalendar commands run in the helper program
// korvex-ics beside the running executable (given argv as it came), so that the menu itself
// never loads the calendar library. False when the line holds none.
bool run_one_shot_command(const CommandLine& line, char** argv, int* exit_code);
