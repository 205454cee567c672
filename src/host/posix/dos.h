#pragma once
// DOS services on the host: drives mapped to host directories through KV_DRIVE.DAT, one current
// directory per drive, DOS paths ("A:\a\b", "b\c", "\x") mapped to host paths, text-mode files
// (CR LF reads as LF, Ctrl-Z ends the file) with atomic rewrites, the PATH search and the
// allocation budget.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk_bios.h"
#include "platform/dos_state.h"

// Reads KV_DRIVE.DAT of host_directory (when present; otherwise A: = "/") and sets the current
// drive and its directory from the host's working directory.
void dos_load_drives(DosDrives& dos, const std::string& host_directory);
// Maps a DOS path (absolute with drive, rooted, or relative to the current drive's directory)
// to a host path; each component is matched exactly first, then ignoring letter case.
std::string dos_to_host_path(const DosDrives& dos, const std::string& dos_path);
// Maps several DOS paths as if at one moment: each name and each directory that has to be
// searched is looked at once for all of them.
std::vector<std::string> dos_to_host_paths(const DosDrives& dos, const std::vector<std::string>& dos_paths);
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
// The file services on host paths: the status of a path, delete and rename (true when done),
// the directory part of a path as written ("." for a bare name, "/" at the top), and the
// directory part made absolute and normalised (without the final slash; "/" at the top).
enum class DosFileStatus { missing, file, other };
DosFileStatus dos_file_status(const std::string& host_path);
bool dos_delete_file(const std::string& host_path);
bool dos_rename_file(const std::string& from_host_path, const std::string& to_host_path);
std::string host_directory_of(const std::string& path);
std::string host_absolute_directory_of(const std::string& host_path);
// The host's working directory (empty when it cannot be told).
std::string dos_host_working_directory();
// What an empty entry of PATH stands for: nothing (the DOS searches), or the current directory
// (as the command interpreter reads it).
enum class PathEntry { empty_is_nothing, empty_is_current };
// The directories of the host PATH in order, read in this one place.
std::vector<std::string> path_directories(PathEntry empty = PathEntry::empty_is_nothing);
// The first program called name along PATH that may be run, as the interpreter finds it; empty
// when there is none.
std::string program_on_path(const std::string& name);

// Why a rewrite did not happen.
enum class FileError {
  none,
  read_only,        // the file or its directory is write-protected (for the superuser too)
  no_space,         // the disk or the file size limit is full
  no_directory,     // the directory is missing, or a file stands where it should be
  changed_on_disk,  // the file changed on disk since the program read it
  link_refused,     // a symbolic link of another account, or one to a file not there, holds the name
  failed,           // any other failure of the file system
};

// How a save of the user's text ended: written to its file, written to a side file beside it
// (its file had changed on disk since it was read), or not written at all.
enum class SaveOutcome { saved, saved_beside, failed };

// What a rewrite takes care of.
enum class FileCare {
  durable,  // the new text is synced before the rename and the directory after it
  checked,  // durable, and refused when the file changed on disk since it was last read
  // A file that lives only until the next step (the launch files kv runs): neither synced nor
  // checked, and always made anew, 0600, at its own name. Whatever stands at the name (a link, a
  // file of another owner) is replaced, never followed or kept.
  scratch,
};

// Failure injection for tests: the at_call-th file system call of the rewrites (counted from 1
// in calls) kills the process (crash) or fails as a full disk would (fail).
struct FileFaultPlan {
  enum class Kind { none, crash, fail };
  Kind kind = Kind::none;
  int at_call = 0;
  int calls = 0;
};

// What the files of one program share: the stamp of each file as it was last read (keyed by
// the host path of the file itself, symbolic links followed), the last failure of a rewrite and
// the fault plan of the tests.
struct FileRecord {
  std::vector<std::pair<std::string, FileStamp>> stamps;
  FileError last_error = FileError::none;
  std::string last_path;  // the path that the failed rewrite was opened with
  FileFaultPlan faults;

  const FileStamp* stamp_of(const std::string& path) const;
  void set_stamp(const std::string& path, const FileStamp& stamp);
};

// A text-mode file in one of the two shared slots.
class DosFile {
 public:
  enum class Mode { read, write, append };
  // A file with a record stamps what it reads and checks and reports through it.
  explicit DosFile(FileRecord* record = nullptr) : record_(record) {}
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile() { close(); }

  // Opens a host path. Reading opens only a regular file and never waits (a FIFO or a device
  // under the name reads as a file that cannot be opened). Writing goes to a temporary file
  // beside the file itself (the target of the user's own symbolic link, which stays a link)
  // that replaces it on close with its owner and mode: an atomic rewrite. Appending copies the
  // old file in first. A write is refused (false, error() says why, the file untouched) when
  // the file or its directory has no write permission, the directory is missing, the name is a
  // link of another account or a link to a file not there (link_refused), or, with
  // FileCare::checked, the file changed since it was last read.
  bool open(const std::string& host_path, Mode mode, FileCare care = FileCare::durable);
  bool is_open() const { return file_ != nullptr || read_fd_ >= 0; }
  // fgets semantics: at most size - 1 bytes, up to and including a line feed; CR LF reads as
  // LF and a Ctrl-Z byte ends the file. Returns false at end of file with nothing read.
  bool read_line(char* buffer, int size);
  // -1 at end of file. The bytes come from a buffer that one system call fills.
  int read_byte() {
    if (next_ < end_) {
      const unsigned char c = static_cast<unsigned char>(buffer_[next_]);
      if (c != '\r' && c != 0x1A) {
        ++next_;
        return c;
      }
    }
    return read_byte_slowly();
  }
  // The plain bytes that come next, up to the next CR, LF or Ctrl-Z (which stays unread for
  // read_byte), straight from the buffer: they count as read. Empty when such a byte or the end
  // of the file comes next. The view lasts until the next read.
  std::string_view read_plain_bytes();
  // The count of the file's bytes read so far (a CR LF counts two): where the next byte lies.
  // A Ctrl-Z that ended the file stays unread, so this is then its place.
  uint64_t read_position() const { return buffer_offset_ + next_; }
  // True once every byte of the file was read (a Ctrl-Z ended the text short of that: false).
  bool read_to_end() const { return eof_ && next_ >= end_; }
  // The identity of the file opened for reading, as it was opened.
  const FileStamp& read_stamp() const { return read_stamp_; }
  void write(const char* bytes, std::size_t n);
  void write(const char* text);
  // The bytes written into this rewrite so far.
  uint64_t bytes_written() const { return bytes_written_; }
  // Writes the bytes from offset on of the file this rewrite replaces, as they stand, after
  // what was written: the part of a file the program did not take in, given back whole. The
  // file must still be the one that was read (stamp read), else the rewrite fails as changed
  // on disk; a read error fails it too, so that it never replaces the file with less.
  void write_rest_of_replaced(uint64_t offset, const FileStamp& read);
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Closes the file; a rewrite is renamed over the old file only when every write succeeded
  // and (checked) the file is still as it was read. Returns false when it was not (the old
  // file then stays as it was; error() says why).
  bool close();
  FileError error() const { return error_; }
  // The file the last rewrite put in place, as it was when closed (exists = false before one).
  const FileStamp& written() const { return written_; }

 private:
  bool fail(FileError error);
  bool fail_errno(int error_number);
  bool next_call();  // the fault plan's count of file system calls
  bool still_as_read() const;
  bool open_for_reading();
  bool fill_buffer();
  int read_byte_slowly();

  std::FILE* file_ = nullptr;  // a rewrite's temporary file
  int read_fd_ = -1;           // a file opened for reading
  std::unique_ptr<char[]> buffer_;
  std::size_t next_ = 0, end_ = 0;  // the unread bytes of buffer_
  uint64_t buffer_offset_ = 0;      // where in the file buffer_ begins
  uint64_t bytes_written_ = 0;
  FileRecord* record_ = nullptr;
  Mode mode_ = Mode::read;
  FileCare care_ = FileCare::durable;
  std::string path_, target_, temp_path_;
  bool failed_ = false;
  bool eof_ = false;
  FileError error_ = FileError::none;
  FileStamp written_;
  FileStamp read_stamp_;
};

// The identity of the file at host_path now (the user's own links followed).
FileStamp file_stamp(const std::string& host_path);
// Removes the temporary files that killed rewrites left in host_directory once they are older
// than max_age_s, so that a rewrite in progress is never disturbed. Returns the count removed.
int remove_stale_temporaries(const std::string& host_directory, int64_t now_s, int64_t max_age_s = 86400);

// Appending files and the journal of a change that spans several files. -----------------------

// What identifies a host file's contents: its device and inode, size and modification time. A
// rewrite (a new file renamed over the old) always gives another inode.
struct DosFileStamp {
  bool exists = false;
  bool regular = false;  // a plain file (not a directory or a device)
  bool link = false;     // a link that is not followed holds the name (another account's, or one to nothing)
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modified_ns = 0;
  bool same_file(const DosFileStamp& other) const {
    return exists && other.exists && device == other.device && inode == other.inode;
  }
  bool operator==(const DosFileStamp&) const = default;
};
// The stamp of host_path (the user's own symbolic links followed); exists is false when there is
// no such file. A link that is not followed (another account's, or one to a file not there)
// exists, is no regular file and has link set.
DosFileStamp dos_file_stamp(const std::string& host_path);
// The last n bytes of a file (fewer when it is shorter; none when it is missing or unreadable).
std::string dos_read_end(const std::string& host_path, std::size_t n);
// Appends n bytes to a regular file (creating it at its own name when nothing holds the name;
// *created then says so) and syncs the file, and its directory when the file is new. False on any failure:
// some of the bytes may then be in the file, so the caller that must undo them records the size first.
bool dos_append_synced(const std::string& host_path, const char* bytes, std::size_t n, bool* created,
                       FileRecord* record = nullptr);
// Cuts a file to size bytes (never lengthens it) and syncs it.
bool dos_truncate_synced(const std::string& host_path, uint64_t size, FileRecord* record = nullptr);
// Renames from over to, or removes a file, and syncs the directory.
bool dos_rename_synced(const std::string& from, const std::string& to, FileRecord* record = nullptr);
bool dos_remove_synced(const std::string& host_path, FileRecord* record = nullptr);
// The operations above and the journal's count their file system calls against the fault plan
// of record (when one is given), as the rewrites do: this is one such call. False (errno
// ENOSPC) for the call the plan fails; the call the plan crashes at kills the process.
bool dos_fault_point(FileRecord* record);

// A small file that says what a change of several files is doing until the change is done; a
// later run that finds it undoes or completes the change. The owner holds it locked, so that no
// other run takes a journal whose owner is still at work.
class DosJournal {
 public:
  enum class Found { none, busy, taken };
  explicit DosJournal(FileRecord* record = nullptr) : record_(record) {}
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
  // The record whose fault plan the journal's file system calls count against.
  void use_record(FileRecord* record) { record_ = record; }

 private:
  int fd_ = -1;
  std::string path_;
  FileRecord* record_ = nullptr;
};
