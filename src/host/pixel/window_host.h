#pragma once
// The pixel-exact window (SDL). The korvex executable is linked without the dynamic loader, so
// that each of its starts (one after every launched program) stays quick; the window needs the
// system's SDL libraries and is a program of its own, korvex-window, built from the same code. In
// korvex, make_window_host becomes that program (an exec with the same command line, so the
// process and kv's wait on it stay the same) and returns only when it cannot; in korvex-window it
// opens the window. A build without SDL says that the window is missing and returns null.
#include <memory>
#include <string>
#include <vector>

#include "host/pixel/dumps.h"
#include "host/host.h"

struct Machine;

std::unique_ptr<Host> make_window_host(Machine& machine, const DumpPaths& final_dumps,
                                       const std::vector<std::string>& command_line, std::string* error);
