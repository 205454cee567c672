/*
 * Finds, replaces and drops file stamps by exact name.
 */
#include "platform/dos_state.h"

#include <vector>

// A later set or forget can invalidate the returned pointer.
const FileStamp* HandedFiles::find(const std::string& name) const {
  for (const auto& [n, stamp] : files)
    if (n == name) return &stamp;
  return nullptr;
}

void HandedFiles::set(const std::string& name, const FileStamp& stamp) {
  // Keeps each name single, as find stops at the first match.
  forget(name);
  files.emplace_back(name, stamp);
}

void HandedFiles::forget(const std::string& name) {
  std::erase_if(files, [&](const auto& entry) { return entry.first == name; });
}
