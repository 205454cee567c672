#pragma once
// Choosing the frontend: the host options are taken off the command line, the machine is set up
// for them (virtual clock, allocation budget, mouse) and the chosen Host is returned with the
// program's own arguments.
//
// Host options (all start with "--"; "--opt VALUE" and "--opt=VALUE" both work):
//   --headless            scripted keyboard and mouse, virtual clock, no screen output
//   --window              the pixel-exact SDL window (when built with SDL)
//   --keys SCRIPT         headless key script ({ENTER}, {F1}, {WAIT s}, {CLICK x y}, {DUMP name}, ...)
//   --clock "YYYY-MM-DD HH:MM:SS"   start of the headless virtual clock
//   --heap BYTES          allocation budget of alloc_zeroed
//   --dump-text FILE, --dump-cells FILE, --dump-png FILE   final screen dumps (any frontend)
//   --dump-dir DIR        where {DUMP name} writes name.txt, name.cells and name.png
// Without --headless or --window the terminal frontend runs.
//
// The program must end through Host::exit_process (it writes the final dumps and restores the
// terminal); returning from main skips both.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

struct Machine;

enum class FrontendKind : uint8_t { terminal, headless, window };

struct HostOptions {
  FrontendKind frontend = FrontendKind::terminal;
  std::string keys;
  bool has_clock = false;
  int64_t clock_us = 0;  // local-time scale, as Clock
  bool has_heap = false;
  std::size_t heap_bytes = 0;
  std::string dump_text, dump_cells, dump_png, dump_dir;
};

// Splits args (args[0] is the program name) into the host options and the program's own
// arguments (args[0] kept first). False with a message in *error for an unknown option, a
// missing or malformed value, or options that the chosen frontend cannot use.
bool parse_host_options(const std::vector<std::string>& args, HostOptions* options,
                        std::vector<std::string>* program_args, std::string* error);

struct HostSetup {
  std::unique_ptr<Host> host;     // null when the options were wrong
  std::vector<std::string> args;  // the program's own arguments, args[0] = program name
  int exit_code = 0;              // 2 when the options were wrong (message already on stderr)
};

// Parses the host options of argv, sets the machine up for them and creates the frontend.
HostSetup make_host(Machine& machine, int argc, char** argv);
