#pragma once
// The pixel-exact window (SDL). Built into the korvex executable only when SDL is found; without
// it make_window_host says so and returns null.
#include <memory>
#include <string>

#include "host/dumps.h"
#include "host/host.h"

struct Machine;

std::unique_ptr<Host> make_window_host(Machine& machine, const DumpPaths& final_dumps, std::string* error);
