// The DOS file services on host paths: status, delete, rename and directory parts.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/posix/dos.h"

// Links are followed, so a dangling link is missing; so is a path whose lookup fails, for example
// on a denied directory, since the error is dropped.
DosFileStatus dos_file_status(const std::string& host_path) {
  std::error_code error;
  const auto status = std::filesystem::status(host_path, error);
  if (!std::filesystem::exists(status)) return DosFileStatus::missing;
  return std::filesystem::is_regular_file(status) ? DosFileStatus::file : DosFileStatus::other;
}

bool dos_delete_file(const std::string& host_path) { return std::remove(host_path.c_str()) == 0; }

bool dos_rename_file(const std::string& from_host_path, const std::string& to_host_path) {
  return std::rename(from_host_path.c_str(), to_host_path.c_str()) == 0;
}

// Works on the text alone: "a.txt" gives ".", "/a" gives "/" and "/x/y" gives "/x", so the result
// can always be opened as a directory name.
std::string host_directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string host_absolute_directory_of(const std::string& host_path) {
  std::error_code error;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(host_path), error);
  if (error) p = host_path;
  // Folds "." and ".." without asking the disk: "/a/../b.txt" becomes "/b.txt", whose directory is
  // "/", even if "a" is a link elsewhere.
  p = p.lexically_normal();
  std::string dir = p.parent_path().string();
  return dir.empty() ? std::string("/") : dir;
}

std::string dos_host_working_directory() {
  std::error_code error;
  return std::filesystem::current_path(error).string();
}
