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

// Appending files and the journal of a change that spans several files. -----------------------

// What identifies a host file's contents: its device and inode, size and modification time. A
// rewrite (a new file renamed over the old) always gives another inode.
struct DosFileStamp {
  bool exists = false;
  bool regular = false;  // a plain file (not a directory or a device)
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modified_ns = 0;
  bool same_file(const DosFileStamp& other) const {
    return exists && other.exists && device == other.device && inode == other.inode;
  }
  bool operator==(const DosFileStamp&) const = default;
};
// The stamp of host_path (a symbolic link is followed); exists is false when there is no such
// file.
DosFileStamp dos_file_stamp(const std::string& host_path);
// The last n bytes of a file (fewer when it is shorter; none when it is missing or unreadable).
std::string dos_read_end(const std::string& host_path, std::size_t n);
// Appends n bytes to a file (creating it when missing; *created then says so) and syncs the file,
// and its directory when the file is new. False on any failure: some of the bytes may then be in
// the file, so the caller that must undo them records the size first.
bool dos_append_synced(const std::string& host_path, const char* bytes, std::size_t n, bool* created);
// Cuts a file to size bytes (never lengthens it) and syncs it.
bool dos_truncate_synced(const std::string& host_path, uint64_t size);
// Renames from over to, or removes a file, and syncs the directory.
bool dos_rename_synced(const std::string& from, const std::string& to);
bool dos_remove_synced(const std::string& host_path);

// A small file that says what a change of several files is doing until the change is done; a
// later run that finds it undoes or completes the change. The owner holds it locked, so that no
// other run takes a journal whose owner is still at work.
class DosJournal {
 public:
  enum class Found { none, busy, taken };
  DosJournal() = default;
  DosJournal(const DosJournal&) = delete;
  DosJournal& operator=(const DosJournal&) = delete;
  ~DosJournal() { release(); }

  // Writes text to a new journal at host_path, synced and locked. False when a file of that name
  // exists already or the journal cannot be written (nothing is left behind then).
  bool create(const std::string& host_path, const std::string& text);
  // Takes the journal a run left at host_path, with its text: none when there is no regular file
  // there, busy when a running owner holds it.
  Found take(const std::string& host_path, std::string* text);
  // Removes the journal file (when the name still holds this journal) and lets the journal go.
  // The removal is not synced: a journal that comes back after a power cut finds its change
  // done and goes again. False when the file could not be removed.
  bool remove();
  // Lets the journal go and leaves its file where it is.
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string path_;
};
