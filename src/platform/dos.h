#pragma once
// DOS services on the host: drives mapped to host directories through KV_DRIVE.DAT, one current
// directory per drive, DOS paths ("A:\a\b", "b\c", "\x") mapped to host paths, text-mode files
// (CR LF reads as LF, Ctrl-Z ends the file) with atomic rewrites, the PATH search and the
// allocation budget. Implemented in host/posix.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/disk_bios.h"

struct DriveMapping {
  std::string host_root;  // host directory of the drive's root; empty = no such letter
  std::string current;    // DOS current directory on that drive, without drive and leading "\" ("" = root)
};

struct DosDrives {
  std::vector<DriveMapping> drives;  // index 0 = A:
  int current_drive = 0;
  int count() const { return static_cast<int>(drives.size()); }
};

// Reads KV_DRIVE.DAT of host_directory (when present; otherwise A: = "/") and sets the current
// drive and its directory from the host's working directory.
void dos_load_drives(DosDrives& dos, const std::string& host_directory);
// Maps a DOS path (absolute with drive, rooted, or relative to the current drive's directory)
// to a host path; each component is matched exactly first, then ignoring letter case.
std::string dos_to_host_path(const DosDrives& dos, const std::string& dos_path);
// The DOS form ("A:\dir\sub") of a host path, using the drive whose root is its longest prefix;
// empty when no drive holds it.
std::string host_to_dos_path(const DosDrives& dos, const std::string& host_path);
// The current directory of drive (0 = A) as "X:\dir"; drive -1 = the current drive.
std::string dos_current_directory(const DosDrives& dos, int drive = -1);
// CD on a drive: false when the directory does not exist.
bool dos_change_directory(DosDrives& dos, const std::string& dos_path);
// 0 ready, 1 write-protected, 2 no medium.
int dos_drive_state(const DosDrives& dos, int drive);
DriveKind dos_drive_kind(const DosDrives& dos, int drive);
// Free and total bytes of a drive; false when it has no medium.
bool dos_drive_space(const DosDrives& dos, int drive, uint64_t* free_bytes, uint64_t* total_bytes);
// The DOS file search: name as given (relative to the host's working directory), then in each
// directory of PATH. Returns the host path found, or empty.
std::string dos_search_path(const std::string& name);
// The directories of the host PATH in order (empty entries left out).
std::vector<std::string> path_directories();

// A text-mode file in one of the two shared slots.
class DosFile {
 public:
  enum class Mode { read, write, append };
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile() { close(); }

  // Opens a host path. Writing goes to a temporary file in the same directory that replaces
  // the file on close (an atomic rewrite); appending copies the old file in first.
  bool open(const std::string& host_path, Mode mode);
  bool is_open() const { return file_ != nullptr; }
  // fgets semantics: at most size - 1 bytes, up to and including a line feed; CR LF reads as
  // LF and a Ctrl-Z byte ends the file. Returns false at end of file with nothing read.
  bool read_line(char* buffer, int size);
  int read_byte();  // -1 at end of file
  void write(const char* bytes, std::size_t n);
  void write(const char* text);
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Closes the file; a rewrite is renamed over the old file only when every write succeeded.
  // Returns false when a write or the rename failed (the old file then stays as it was).
  bool close();

 private:
  std::FILE* file_ = nullptr;
  Mode mode_ = Mode::read;
  std::string path_, temp_path_;
  bool failed_ = false;
  bool eof_ = false;
};

// The allocation budget behind alloc_zeroed.
struct HeapBudget {
  std::size_t limit = 600000;
  std::size_t used = 0;
  std::vector<std::vector<char>> blocks;  // owned zeroed blocks
};
