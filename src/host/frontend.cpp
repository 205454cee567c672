/*
 * Turns the command line into a running frontend in two stages. parse_host_options sorts the
 * arguments into host options and the program's own, and checks combinations once all are read;
 * make_host then applies the result to the machine and builds the one host that was chosen. Errors
 * travel as text in a shared string and are printed in make_host, which returns exit code 2 and no
 * host.
 */
#include "host/frontend.h"

#include <cstdio>
#include <cstdlib>

#include "host/headless/headless_host.h"
#include "host/pixel/window_host.h"
#include "host/posix/locale_charset.h"
#include "host/terminal/terminal_host.h"
#include "platform/machine.h"

namespace {

// Ties an option name to the HostOptions string it fills, so an option that only stores its text
// needs just a new row in the table below.
struct ValueOption {
  const char* name;
  std::string HostOptions::*field;
};

constexpr ValueOption kPathOptions[] = {
    {"--keys", &HostOptions::keys},
    {"--dump-text", &HostOptions::dump_text},
    {"--dump-cells", &HostOptions::dump_cells},
    {"--dump-png", &HostOptions::dump_png},
    {"--dump-dir", &HostOptions::dump_dir},
};

bool parse_heap(const std::string& text, std::size_t* bytes) {
  // Twelve digits at most, so the sum below cannot overflow a 64-bit size_t.
  if (text.empty() || text.size() > 12) return false;
  std::size_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::size_t>(c - '0');
  }
  *bytes = v;
  return true;
}

}  // namespace

bool parse_host_options(const std::vector<std::string>& args, HostOptions* o,
                        std::vector<std::string>* program_args, std::string* error) {
  *o = HostOptions{};
  program_args->clear();
  if (!args.empty()) program_args->push_back(args[0]);
  bool headless = false, window = false, has_keys = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A bare "--" is handed to the program like any operand and does not end the host options: a
    // "--headless" after it still counts.
    if (a.rfind("--", 0) != 0 || a == "--") {
      program_args->push_back(a);
      continue;
    }
    std::string name = a, value;
    bool has_value = false;
    // Only the first "=" splits, so "--keys=a=b" gives the value "a=b".
    if (const std::size_t eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      has_value = true;
    }
    if (name == "--headless" || name == "--window") {
      if (has_value) {
        *error = name + " takes no value";
        return false;
      }
      (name == "--headless" ? headless : window) = true;
      continue;
    }
    // Moves the loop index on when the value is a separate argument. That argument is taken
    // whatever it looks like: in "--keys --headless" the second word becomes the script. An empty
    // value after "=" counts as given.
    auto take_value = [&]() {
      if (has_value) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    bool known = false;
    for (const ValueOption& v : kPathOptions) {
      if (name != v.name) continue;
      known = true;
      if (!take_value()) {
        *error = name + " needs a value";
        return false;
      }
      o->*(v.field) = value;
      if (name == "--keys") has_keys = true;
    }
    if (known) continue;
    if (name == "--clock") {
      if (!take_value() || !parse_clock_text(value.c_str(), &o->clock_us)) {
        *error = "--clock needs \"YYYY-MM-DD HH:MM:SS\"";
        return false;
      }
      o->has_clock = true;
      continue;
    }
    if (name == "--heap") {
      if (!take_value() || !parse_heap(value, &o->heap_bytes)) {
        *error = "--heap needs a number of bytes";
        return false;
      }
      o->has_heap = true;
      continue;
    }
    *error = "unknown option " + name;
    return false;
  }
  if (headless && window) {
    *error = "--headless and --window exclude each other";
    return false;
  }
  o->frontend = headless ? FrontendKind::headless : window ? FrontendKind::window : FrontendKind::terminal;
  // Tested after the loop, so the order of the options does not matter. The heap budget and the
  // three final dump files are accepted with every frontend.
  if (!headless && (has_keys || o->has_clock || !o->dump_dir.empty())) {
    *error = "--keys, --clock and --dump-dir need --headless";
    return false;
  }
  return true;
}

HostSetup make_host(Machine& machine, int argc, char** argv) {
  HostSetup setup;
  std::vector<std::string> args(argv, argv + argc);
  HostOptions options;
  std::string error;
  if (!parse_host_options(args, &options, &setup.args, &error)) {
    std::fprintf(stderr, "korvex: %s\n", error.c_str());
    setup.exit_code = 2;
    return setup;
  }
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
      // The machine's clock is already virtual here, so the starting time is read through a
      // separate, default Clock.
      Clock real;
      machine.clock.virtual_us = options.has_clock ? options.clock_us : clock_now_us(real);
      machine.mouse.installed = true;
      setup.host = std::make_unique<HeadlessHost>(std::move(script), dumps, options.dump_dir);
      break;
    }
    case FrontendKind::window:
      // The window host gets the whole command line, host options included, and not the reduced
      // setup.args.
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
  // Taken only once a host exists to hold it; on the error returns above, this function leaves the
  // variable and its pipe untouched.
  setup.host->exit_notice = take_exit_notice();
  return setup;
}
