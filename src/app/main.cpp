// Entry point of korvex. The command line is read once (host/command_line.h); the frontend
// takes the host options, the rest are the program's own arguments.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line_help.h"
#include "app/one_shot.h"
#include "app/program_hooks.h"
#include "app/startup.h"
#include "features/context.h"
#include "host/command_line.h"
#include "host/frontends/frontend.h"
#include "host/exit_notice.h"
#include "host/posix/locale_language.h"
#include "host/posix/standard_output.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  CommandLine line;
  const bool readable = read_command_line(args, &line);
  if (line.help) {
    print_usage(stdout);
    return finish_standard_output("korvex");
  }
  if (line.version) {
    print_version(stdout, KORVEX_VERSION);
    return finish_standard_output("korvex");
  }
  if (!readable) {
    print_command_line_error(stderr, "korvex", line.error);
    return 2;
  }
  if (int code = 0; run_one_shot_command(line, argv, &code)) return code;
  // The machine is large (text VRAM, graphics planes); it lives on the heap. Its members
  // initialise themselves, so it is not zeroed as a whole beforehand.
  auto machine = std::make_unique_for_overwrite<Machine>();
  HostSetup setup = make_host(*machine, line, args);
  if (!setup.host) return setup.exit_code;
  auto ctx = std::make_unique<Context>(*machine, *setup.host);
  ctx->language = language_from_environment();
  install_program_hooks(*ctx);
  if (setup.args.size() > 1) ctx->process.arguments.assign(setup.args.begin() + 1, setup.args.end());
  // kv rings the alarms that fall while a launched program runs and names the last one here, so
  // that the menu does not sound it a second time; the menu's own children do not inherit it.
  if (const char* rung = std::getenv("KORVEX_ALARM_RUNG")) {
    ctx->header.alarm_rung_by_kv.assign(rung);
    unsetenv("KORVEX_ALARM_RUNG");
  }
  // Likewise the minute of the program reference whose launch ended the menu's last run.
  if (const char* ran = std::getenv(kReferenceRunVariable)) {
    ctx->header.reference_run_minute.assign(ran);
    machine->handed.reference_minute = ctx->header.reference_run_minute.c_str();  // and handed on
    unsetenv(kReferenceRunVariable);
  }
  program_main(*ctx);
}
