// The window frontend of a build without SDL (and of the tests): --window says it is missing.
// The build links this file only where the SDL window is not linked in.
#include "host/pixel/window_host.h"

std::unique_ptr<Host> make_window_host(Machine&, const DumpPaths&, const std::vector<std::string>&,
                                       std::string* error) {
  *error = "this korvex was built without the SDL window (--window)";
  return nullptr;
}
