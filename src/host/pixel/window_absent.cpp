// The window frontend when this build has no SDL: the SDL build's own make_window_host replaces
// this weak one at link time.
#include "host/pixel/window_host.h"

__attribute__((weak)) std::unique_ptr<Host> make_window_host(Machine&, const DumpPaths&, std::string* error) {
  *error = "this korvex was built without the SDL window (--window)";
  return nullptr;
}
