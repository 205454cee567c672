/*
 * Builds the host from a command line that is already parsed. The heap limit is set first, then
 * the chosen branch prepares the machine and creates its host, and the exit pipe is attached last.
 * A branch that fails leaves the host null and its reason in the error string, which one common
 * check prints.
 */
#include "host/frontends/frontend.h"

#include <cstdio>
#include <cstdlib>

#include "host/headless/headless_host.h"
#include "host/pixel/window_host.h"
#include "host/posix/locale_charset.h"
#include "host/terminal/terminal_host.h"
#include "platform/machine.h"

HostSetup make_host(Machine& machine, const CommandLine& line, const std::vector<std::string>& args) {
  HostSetup setup;
  // The program name stays at index 0, ahead of the operands; an empty args leaves it out, and the
  // operands then start at 0.
  if (!args.empty()) setup.args.push_back(args[0]);
  setup.args.insert(setup.args.end(), line.operands.begin(), line.operands.end());
  const HostOptions& options = line.host;
  std::string error;
  if (options.has_heap) machine.heap.limit = options.heap_bytes;
  const DumpPaths dumps{options.dump_text, options.dump_cells, options.dump_png};

  switch (options.frontend) {
    case FrontendKind::headless: {
      std::vector<ScriptStep> script;
      if (!parse_key_script(options.keys, &script, &error)) {
        std::fprintf(stderr, "korvex: %s\n", error.c_str());
        setup.exit_code = 2;
        return setup;
      }
      machine.clock.is_virtual = true;
      // A default Clock supplies the starting time when none was given, because the machine's own
      // clock has just been made virtual.
      Clock real;
      machine.clock.virtual_us = options.has_clock ? options.clock_us : clock_now_us(real);
      machine.mouse.installed = true;
      setup.host = std::make_unique<HeadlessHost>(std::move(script), dumps, options.dump_dir);
      break;
    }
    case FrontendKind::window:
      setup.host = make_window_host(machine, dumps, args, &error);
      break;
    case FrontendKind::terminal:
      // The terminal is written in UTF-8, never to a terminal that expects another character set.
      if (terminal_locale_is_utf8(&error)) setup.host = make_terminal_host(machine, dumps, &error);
      break;
  }
  if (!setup.host) {
    std::fprintf(stderr, "korvex: %s\n", error.c_str());
    setup.exit_code = 2;
    return setup;
  }
  setup.host->exit_notice = take_exit_notice();
  return setup;
}
