#pragma once
// The terminal frontend (the default): the 80 x 25 screen drawn on the host terminal in its
// alternate screen, keys and mouse read from it. Null with a message in *error when standard
// input or output is not a terminal.
#include <memory>
#include <string>

#include "host/pixel/dumps.h"
#include "host/host.h"

struct Machine;

std::unique_ptr<Host> make_terminal_host(Machine& machine, const DumpPaths& final_dumps, std::string* error);
