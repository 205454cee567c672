#pragma once
// Choosing the frontend: the machine is set up for the host options (virtual clock, allocation
// budget, mouse) and the chosen Host is returned with the program's own arguments.
//
// The host options come from the command line (host/command_line.h). Without --headless or
// --window the terminal frontend runs.
//
// The program must end through Host::exit_process (it writes the final dumps and restores the
// terminal); returning from main skips both.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/host.h"

struct Machine;

struct HostSetup {
  std::unique_ptr<Host> host;     // null when the options were wrong
  std::vector<std::string> args;  // the program's own arguments, args[0] = program name
  int exit_code = 0;              // 2 when the options were wrong (message already on stderr)
};

// Sets the machine up for the host options of line and creates the frontend; args is the whole
// command line (the window frontend starts its own program with it).
HostSetup make_host(Machine& machine, const CommandLine& line, const std::vector<std::string>& args);
