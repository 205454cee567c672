/*
 * Asks the sources in order, TZ, the link, then the text file, and mostly takes the name from the
 * text of a path. The zone is not looked up, so a name that exists nowhere comes back unchanged.
 */
#include "host/posix/time_zone.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The zone's name in a path into the zone database: ".../zoneinfo/Asia/Tokyo" and the same under
// its "posix/" and "right/" trees are "Asia/Tokyo".
std::string zone_from_path(const std::string& path) {
  const std::size_t at = path.find("zoneinfo/");
  if (at == std::string::npos) return {};
  // 9 is the length of "zoneinfo/", so "/usr/share/zoneinfo/posix/Asia/Tokyo" leaves
  // "posix/Asia/Tokyo" before the tree is cut.
  std::string zone = path.substr(at + 9);
  for (const char* tree : {"posix/", "right/"})
    if (zone.rfind(tree, 0) == 0) zone.erase(0, std::char_traits<char>::length(tree));
  return zone;
}

}  // namespace

std::string time_zone_name(const char* tz, const std::string& localtime_path, const std::string& timezone_path) {
  if (tz != nullptr && tz[0] != '\0') {
    std::string name = tz[0] == ':' ? tz + 1 : tz;
    // A set TZ is final: a path without "zoneinfo/" gives an empty name and the two files are not
    // tried.
    if (!name.empty() && name[0] == '/') return zone_from_path(name);
    return name;
  }
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(localtime_path, error);
  if (!error) {
    // A localtime that is no link, or leads outside the database, falls through to the text file.
    if (std::string zone = zone_from_path(target.string()); !zone.empty()) return zone;
  }
  std::ifstream in(timezone_path);
  std::string line;
  if (std::getline(in, line)) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
    return line;
  }
  return {};
}

std::string host_time_zone_name() {
  return time_zone_name(std::getenv("TZ"), "/etc/localtime", "/etc/timezone");
}
