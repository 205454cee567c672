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
#include "host/posix/helper_program.h"
#include "host/posix/standard_output.h"
#include "host/null_host.h"
#include "host/posix/locale_language.h"
#include "platform/machine.h"

namespace {

constexpr char kIcsHelper[] = "korvex-ics";

bool parse_days(const std::string& text, int* days) {
  if (text.empty() || text.size() > 3) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > kAgendaMaxDays) return false;
  *days = v;
  return true;
}

bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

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
    if (p.configuration_not_found || options.args[1].substr(0, 11) != p.configuration_name.c_str()) {
      std::fprintf(
          stderr, "korvex: --agenda: %s is neither a number of days from 1 to 366 nor a configuration file\n",
          options.args[1].c_str());
      return 2;
    }
  }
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
  argv[0] = const_cast<char*>(helper.c_str());
  execv(helper.c_str(), argv);
}

}  // namespace

bool parse_one_shot_options(const std::vector<std::string>& args, OneShotOptions* o, std::string* error) {
  *o = OneShotOptions{};
  if (!args.empty()) o->args.push_back(args[0]);
  std::string other;  // a host option seen, refused when a command is given
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0 || a == "--") {
      o->args.push_back(a);
      continue;
    }
    std::string name = a, value;
    bool has_value = false;
    if (const std::size_t eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      has_value = true;
    }
    const OneShotKind kind = name == "--agenda"       ? OneShotKind::agenda
                             : name == "--export-ics" ? OneShotKind::export_ics
                             : name == "--import-ics" ? OneShotKind::import_ics
                             : name == "--sync"       ? OneShotKind::sync
                                                      : OneShotKind::none;
    if (kind != OneShotKind::none) {
      if (o->kind != OneShotKind::none) {
        *error = "only one of --agenda, --export-ics, --import-ics and --sync at a time";
        return false;
      }
      o->kind = kind;
      if (kind == OneShotKind::agenda) {
        // DAYS is optional: a following argument counts only when it is a number.
        if (!has_value && i + 1 < args.size() && all_digits(args[i + 1])) {
          value = args[++i];
          has_value = true;
        }
        if (has_value && !parse_days(value, &o->days)) {
          *error = "--agenda takes a number of days from 1 to 366";
          return false;
        }
        continue;
      }
      if (!has_value) {
        if (i + 1 >= args.size()) {
          *error = name + (kind == OneShotKind::sync ? " needs a directory" : " needs a file name");
          return false;
        }
        value = args[++i];
      }
      if (value.empty()) {
        *error = name + (kind == OneShotKind::sync ? " needs a directory" : " needs a file name");
        return false;
      }
      o->file = value;
      continue;
    }
    if (name == "--clock") {
      if (!has_value && i + 1 < args.size()) value = args[++i];
      if (!parse_clock_text(value.c_str(), &o->clock_us)) {
        *error = "--clock needs \"YYYY-MM-DD HH:MM:SS\"";
        return false;
      }
      o->has_clock = true;
      continue;
    }
    if (other.empty()) other = name;
  }
  if (o->kind != OneShotKind::none && !other.empty()) {
    *error = other + " cannot be used with --agenda, --export-ics, --import-ics or --sync";
    return false;
  }
  if (o->kind == OneShotKind::none) *o = OneShotOptions{};
  return true;
}

void prepare_one_shot(Context& ctx, const OneShotOptions& options) {
  if (options.has_clock) {
    ctx.machine.clock.is_virtual = true;
    ctx.machine.clock.virtual_us = options.clock_us;
  }
  if (options.args.size() > 1) ctx.process.arguments.assign(options.args.begin() + 1, options.args.end());
  reset_start_switches(ctx);
  find_data_directory(ctx);
  load_configuration(ctx);
}

bool run_one_shot_command(int argc, char** argv, int* exit_code) {
  const std::vector<std::string> args(argv, argv + argc);
  OneShotOptions options;
  std::string error;
  if (!parse_one_shot_options(args, &options, &error)) {
    std::fprintf(stderr, "korvex: %s\n", error.c_str());
    *exit_code = 2;
    return true;
  }
  switch (options.kind) {
    case OneShotKind::none:
      return false;
    case OneShotKind::agenda:
      *exit_code = run_agenda(options);
      return true;
    case OneShotKind::export_ics:
    case OneShotKind::import_ics:
    case OneShotKind::sync:
      exec_ics_helper(argv);
      std::fprintf(
          stderr,
          "korvex: --export-ics, --import-ics and --sync are not available: %s was not built (it needs libical)\n",
          kIcsHelper);
      *exit_code = 2;
      return true;
  }
  return false;
}
