// The window frontend of the korvex executable: becomes the korvex-window program (beside the
// executable, or in the helper directory where it is installed) with the same command line.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/pixel/window_host.h"
#include "host/posix/helper_program.h"

std::unique_ptr<Host> make_window_host(Machine&, const DumpPaths&,
                                       const std::vector<std::string>& command_line, std::string* error) {
  const std::string program = helper_program("korvex-window");
  std::vector<char*> argv;
  for (const std::string& a : command_line) argv.push_back(const_cast<char*>(a.c_str()));
  if (argv.empty()) argv.push_back(const_cast<char*>("korvex"));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  *error = "cannot start the window frontend " + program + ": " + std::strerror(errno);
  return nullptr;
}
