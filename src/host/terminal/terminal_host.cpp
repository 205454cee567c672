#include "host/terminal/terminal_host.h"

std::unique_ptr<Host> make_terminal_host(Machine&, const DumpPaths&, std::string* error) {
  *error = "the terminal frontend is not ready in this build; use --headless";
  return nullptr;
}
