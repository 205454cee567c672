// korvex-ics: the iCalendar commands of korvex (--export-ics, --import-ics). korvex hands
// these options over to this program, so that the menu itself never loads the calendar
// library.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line_help.h"
#include "app/one_shot.h"
#include "features/context.h"
#include "host/command_line.h"
#include "host/null_host.h"
#include "host/posix/standard_output.h"
#include "platform/machine.h"
#include "tools/ics/ics_export.h"
#include "tools/ics/ics_import.h"
#include "tools/ics/ics_sync.h"

// Exit code 2 means a command line that cannot be used; otherwise it is the code of the calendar
// function when that fails, or the result of finishing standard output.
int main(int argc, char** argv) {
  CommandLine line;
  if (!read_command_line(std::vector<std::string>(argv, argv + argc), &line)) {
    print_command_line_error(stderr, "korvex", line.error);
    return 2;
  }
  const OneShotOptions options = one_shot_options(line, argv[0]);
  // The options can name other one-shot kinds too; these are refused before a machine or context
  // is built.
  if (options.kind != OneShotKind::export_ics && options.kind != OneShotKind::import_ics &&
      options.kind != OneShotKind::sync) {
    std::fprintf(
        stderr,
        "usage: korvex-ics [CONFIG] --export-ics FILE | --import-ics FILE | --sync DIR [--clock \"...\"]\n");
    return 2;
  }
  auto machine = std::make_unique<Machine>();
  NullHost host;
  // Made from the machine and the host, and declared after both so that it is destroyed before
  // them.
  auto ctx = std::make_unique<Context>(*machine, host);
  prepare_one_shot(*ctx, options);
  std::string report;
  // For the sync, options.file is the DIR argument. The last branch needs no test, as only three
  // kinds get this far.
  const int code = options.kind == OneShotKind::export_ics   ? export_calendar(*ctx, options.file, &report)
                   : options.kind == OneShotKind::import_ics ? import_calendar(*ctx, options.file, &report)
                                                             : sync_calendar(*ctx, options.file, &report);
  if (code != 0) {
    std::fputs(report.c_str(), stderr);
    return code;
  }
  std::fputs(report.c_str(), stdout);
  return finish_standard_output("korvex");
}
