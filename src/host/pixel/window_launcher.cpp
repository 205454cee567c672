// The window frontend of the korvex executable: becomes the korvex-window program (beside the
// executable, or in ../lib/korvex where it is installed) with the same command line.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/pixel/window_host.h"

namespace {

std::string window_program() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path dir = ec ? std::filesystem::path(".") : self.parent_path();
  for (const std::filesystem::path& p :
       {dir / "korvex-window", dir / ".." / "lib" / "korvex" / "korvex-window"})
    if (std::filesystem::exists(p, ec)) return p.string();
  return (dir / "korvex-window").string();
}

}  // namespace

std::unique_ptr<Host> make_window_host(Machine&, const DumpPaths&,
                                       const std::vector<std::string>& command_line, std::string* error) {
  const std::string program = window_program();
  std::vector<char*> argv;
  for (const std::string& a : command_line) argv.push_back(const_cast<char*>(a.c_str()));
  if (argv.empty()) argv.push_back(const_cast<char*>("korvex"));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  *error = "cannot start the window frontend " + program + ": " + std::strerror(errno);
  return nullptr;
}
