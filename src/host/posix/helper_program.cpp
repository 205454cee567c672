/*
 * Finds a helper by testing two places relative to the running executable, not the working
 * directory or PATH.
 */
#include "host/posix/helper_program.h"

#include <unistd.h>

#include <filesystem>

#ifndef KORVEX_HELPERS_FROM_BIN
#define KORVEX_HELPERS_FROM_BIN "../lib/korvex"
#endif

std::string helper_program(const char* name) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path dir = ec ? std::filesystem::path(".") : self.parent_path();
  const std::filesystem::path beside = dir / name;
  const std::filesystem::path installed = dir / KORVEX_HELPERS_FROM_BIN / name;
  // From "/opt/bin" the default second candidate is "/opt/bin/../lib/korvex/" plus the name,
  // normalised to "/opt/lib/korvex/".
  for (const std::filesystem::path& p : {beside, installed})
    if (access(p.c_str(), X_OK) == 0) return p.lexically_normal().string();
  return beside.string();
}
