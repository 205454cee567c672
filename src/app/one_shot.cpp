/*
 * Carries out the commands that finish without opening the menu. one_shot_options gathers what the
 * command line holds into one structure, and run_one_shot_command chooses by its kind. The agenda
 * is worked out in this process, on a machine and context of its own over a NullHost; the
 * iCalendar kinds replace the process with the helper program.
 */
#include "app/one_shot.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/program_hooks.h"
#include "app/startup.h"
#include "data/configuration.h"
#include "features/context.h"
#include "features/scheduler/agenda.h"
#include "host/encoding.h"
#include "host/null_host.h"
#include "host/posix/helper_program.h"
#include "host/posix/locale_language.h"
#include "host/posix/standard_output.h"
#include "platform/machine.h"

namespace {

constexpr char kIcsHelper[] = "korvex-ics";

// Returns 2 for an argument that names no configuration, 1 when today lies outside the years of
// the schedule, and otherwise the result of finishing the standard output.
int run_agenda(const OneShotOptions& options) {
  auto machine = std::make_unique<Machine>();
  NullHost host;
  auto ctx = std::make_unique<Context>(*machine, host);
  install_program_hooks(*ctx);
  ctx->language = language_from_environment();
  prepare_one_shot(*ctx, options);
  // A word that is no number of days is the configuration name; the default configuration does
  // not stand in for one that is not there.
  if (options.args.size() > 1 && !options.args[1].empty()) {
    const ProcessState& p = ctx->process;
    // The stored name is cut to 11 bytes, so the argument is cut alike before comparing:
    // "KV_DATA_LONG.DAT" is compared as "KV_DATA_LON".
    if (p.configuration_not_found || options.args[1].substr(0, 11) != p.configuration_name.c_str()) {
      std::fprintf(
          stderr, "korvex: --agenda: %s is neither a number of days from 1 to 366 nor a configuration file\n",
          options.args[1].c_str());
      return 2;
    }
  }
  // Read only after prepare_one_shot, so that a time given with --clock counts as now.
  const DateTime now = clock_now(machine->clock);
  CalendarDate today;
  today.year = static_cast<int16_t>(now.year);
  today.month = static_cast<int16_t>(now.month);
  today.day = static_cast<int16_t>(now.day);
  if (day_number(today.year, today.month, today.day) == kInvalidDayNumber) {
    std::fprintf(stderr, "korvex: the schedule holds the years %d to %d only\n", kFirstYear, kLastYear);
    return 1;
  }
  std::string text;
  // The lines are Shift JIS inside the program and are converted one by one for the UTF-8 output.
  for (const std::string& line : agenda_lines(*ctx, today, options.days)) {
    text += sjis_to_utf8(line);
    text += '\n';
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return finish_standard_output("korvex");
}

// Replaces this process with the helper (beside the executable, or where it is installed);
// returns only when it cannot.
void exec_ics_helper(char** argv) {
  const std::string helper = helper_program(kIcsHelper);
  // argv[0] points into the local string, which is gone once this function returns, so callers
  // must not read argv[0] after a failed call.
  argv[0] = const_cast<char*>(helper.c_str());
  execv(helper.c_str(), argv);
}

}  // namespace

static_assert(kLongestAgendaDays == kAgendaMaxDays, "the command line and the agenda agree on its length");

OneShotOptions one_shot_options(const CommandLine& line, const std::string& program) {
  OneShotOptions o;
  o.kind = line.command;
  o.days = line.days;
  o.file = line.file;
  o.has_clock = line.host.has_clock;
  o.clock_us = line.host.clock_us;
  o.args.push_back(program);
  o.args.insert(o.args.end(), line.operands.begin(), line.operands.end());
  return o;
}

void prepare_one_shot(Context& ctx, const OneShotOptions& options) {
  if (options.has_clock) {
    ctx.machine.clock.is_virtual = true;
    ctx.machine.clock.virtual_us = options.clock_us;
  }
  // The order matters from here: the directory search reads the arguments, the switches must be
  // reset before the file overrides them, and the configuration is opened under the name the
  // search found.
  if (options.args.size() > 1) ctx.process.arguments.assign(options.args.begin() + 1, options.args.end());
  reset_start_switches(ctx);
  find_data_directory(ctx);
  load_configuration(ctx);
}

bool run_one_shot_command(const CommandLine& line, char** argv, int* exit_code) {
  const OneShotOptions options = one_shot_options(line, argv[0]);
  switch (options.kind) {
    case OneShotKind::none:
      return false;
    case OneShotKind::agenda:
      *exit_code = run_agenda(options);
      return true;
    case OneShotKind::export_ics:
    case OneShotKind::import_ics:
    case OneShotKind::sync:
      // On success this does not return, so the message and exit code 2 below are reached only
      // when the helper could not be started.
      exec_ics_helper(argv);
      std::fprintf(stderr,
                   "korvex: --export-ics, --import-ics and --sync are not available: %s was not built (it "
                   "needs libical)\n",
                   kIcsHelper);
      *exit_code = 2;
      return true;
  }
  return false;
}
