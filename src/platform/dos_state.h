#pragma once
// The machine's DOS state: the drives mapped to host directories with one current directory
// each, the launch files written for kv, and the allocation budget. The services that read and
// change it are the host's (host/posix/dos.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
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

// The identity of a file on disk: device, inode, size and modification time. A file that is
// not there has exists = false and zeros elsewhere.
struct FileStamp {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// The files this run of the program wrote for kv to run, by name (KV_EXE.BAT, KV_EXE2.BAT), with
// the identity each had when it was written. The word that the program has ended hands them to
// kv, which runs no other file.
struct HandedFiles {
  std::vector<std::pair<std::string, FileStamp>> files;
  // "YYYY/MM/DD HH:MM" of the last schedule program reference this run ran: the menu kv starts
  // again in that minute does not run it a second time.
  std::string reference_minute;

  const FileStamp* find(const std::string& name) const;
  void set(const std::string& name, const FileStamp& stamp);
  void forget(const std::string& name);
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
  // The budget ran out and the program ends with 1: the exit word says so, so that kv does not
  // take it for the user's quit.
  bool exhausted = false;
};
