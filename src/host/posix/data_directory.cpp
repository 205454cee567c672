/*
 * Decides where the data live and creates that directory on request. The search tries the
 * configuration file names first and takes the directory of the one found; only when none is found
 * does it fall back to the per-user directory from the environment.
 */
#include "host/posix/data_directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "host/posix/dos.h"

namespace {

bool is_absolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string user_data_directory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (is_absolute(xdg)) return (std::filesystem::path(xdg) / "korvex").lexically_normal().string();
  const char* home = std::getenv("HOME");
  if (is_absolute(home))
    return (std::filesystem::path(home) / ".local" / "share" / "korvex").lexically_normal().string();
  return std::string();
}

DataDirectorySearch search_data_directory(const std::vector<std::string>& program_arguments) {
  DataDirectorySearch s;
  if (!program_arguments.empty()) {
    // Argument 1 is cut where the configuration name field ends, as the PC kept it.
    s.configuration_name = program_arguments[0].substr(0, 11);
    if (!s.configuration_name.empty()) s.found_file = dos_search_path(s.configuration_name);
  }
  if (s.found_file.empty()) {
    // Replaces a given name that was not found, and stays set even when this search fails too.
    s.configuration_name = "KV_DATA.DAT";
    s.found_file = dos_search_path(s.configuration_name);
  }
  s.host_directory = s.found_file.empty() ? user_data_directory() : host_absolute_directory_of(s.found_file);
  return s;
}

bool make_data_directory(const std::string& host_directory) {
  if (host_directory.empty()) return false;
  std::string path;
  std::size_t start = 0;
  while (start < host_directory.size()) {
    // Searching from start + 1 skips the slash just handled: "/home/u" makes "/home", then
    // "/home/u".
    std::size_t end = host_directory.find('/', start + 1);
    if (end == std::string::npos) end = host_directory.size();
    path = host_directory.substr(0, end);
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    start = end;
  }
  // EEXIST also comes back for a plain file, so only this check proves a directory.
  struct stat st {};
  return stat(host_directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
