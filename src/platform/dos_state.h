#pragma once
// The machine's DOS state: the drives mapped to host directories with one current directory
// each, and the allocation budget. The services that read and change it are the host's
// (host/posix/dos.h).
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

struct DriveMapping {
  std::string host_root;  // host directory of the drive's root; empty = no such letter
  std::string current;    // DOS current directory on that drive, without drive and leading "\" ("" = root)
};

struct DosDrives {
  std::vector<DriveMapping> drives;  // index 0 = A:
  int current_drive = 0;
  int count() const { return static_cast<int>(drives.size()); }
};

// The allocation budget behind alloc_zeroed. Its blocks are cut from chunks that come zeroed
// from the system and are never reused, so a block is zero without being written to, and the
// memory of a block that is only charged is never touched.
struct HeapBudget {
  std::size_t limit = 600000;
  std::size_t used = 0;  // the bytes asked for
  struct ChunkRelease {
    void operator()(char* chunk) const { std::free(chunk); }
  };
  std::vector<std::unique_ptr<char[], ChunkRelease>> chunks;
  char* rest = nullptr;  // the part of the last chunk not yet given out
  std::size_t rest_bytes = 0;
};
