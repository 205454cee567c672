// Appends that are synced before they count, and the journal that lets a change of several
// files be undone or completed after the program was killed in the middle of it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "host/posix/dos.h"
#include "host/posix/own_files.h"

namespace {
// Makes a name created, replaced or removed in the directory of the path durable, since syncing a
// file does not cover its directory entry. It passes two fault points, one before the open and one
// before the fsync.
bool sync_directory(const std::string& path, FileRecord* record) {
  if (!dos_fault_point(record)) return false;
  const int fd = ::open(host_directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = dos_fault_point(record) && ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// A file or directory without any write bit is write-protected for the superuser too, as its
// owner expects.
bool write_protected(int fd) {
  struct stat st {};
  return ::geteuid() == 0 && ::fstat(fd, &st) == 0 && (st.st_mode & 0222) == 0;
}

bool directory_write_protected(const std::string& path) {
  struct stat st {};
  return ::geteuid() == 0 && ::stat(host_directory_of(path).c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

// Continues after short writes and interrupted calls. A result of zero counts as failure, so the
// loop cannot spin without progress. The whole run of bytes is one fault point, however many
// writes it takes.
bool write_all(int fd, const char* bytes, std::size_t n, FileRecord* record) {
  if (!dos_fault_point(record)) return false;
  while (n > 0) {
    const ssize_t done = ::write(fd, bytes, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

DosFileStamp stamp_of(const struct stat& st) {
  DosFileStamp s;
  s.exists = true;
  s.regular = S_ISREG(st.st_mode);
  s.device = static_cast<uint64_t>(st.st_dev);
  s.inode = static_cast<uint64_t>(st.st_ino);
  s.size = static_cast<uint64_t>(st.st_size);
  // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
  s.modified_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

}  // namespace

// Counts the steps passed while a plan is set and fires only when the count equals at_call: with
// 3, two steps pass, the third fails and later ones pass again. errno is set to ENOSPC so that
// callers reading it see a full disk.
bool dos_fault_point(FileRecord* record) {
  if (record == nullptr) return true;
  FileFaultPlan& plan = record->faults;
  if (plan.kind == FileFaultPlan::Kind::none || ++plan.calls != plan.at_call) return true;
  if (plan.kind == FileFaultPlan::Kind::crash) ::kill(::getpid(), SIGKILL);
  errno = ENOSPC;
  return false;
}

DosFileStamp dos_file_stamp(const std::string& host_path) {
  const LinkWalk walk = walk_own_links(host_path);
  struct stat st {};
  if (!walk.refused && ::stat(walk.target.c_str(), &st) == 0) return stamp_of(st);
  DosFileStamp s;
  if (walk.through_link) {
    // A link that is not followed, or one to a file not there, holds the name all the same.
    s.exists = true;
    s.link = true;
  }
  return s;
}

std::string dos_read_end(const std::string& host_path, std::size_t n) {
  const int fd = open_own_regular_file(host_path, O_RDONLY);
  if (fd < 0) return {};
  struct stat st {};
  std::string end;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    const off_t from = st.st_size > static_cast<off_t>(n) ? st.st_size - static_cast<off_t>(n) : 0;
    end.resize(static_cast<std::size_t>(st.st_size - from));
    const ssize_t got = ::pread(fd, end.data(), end.size(), from);
    end.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  ::close(fd);
  return end;
}

bool dos_append_synced(const std::string& host_path, const char* bytes, std::size_t n, bool* created,
                       FileRecord* record) {
  *created = false;
  if (!dos_fault_point(record)) return false;
  LinkWalk walk;
  int fd = open_own_regular_file(host_path, O_WRONLY | O_APPEND, &walk);
  if (fd >= 0 && write_protected(fd)) {
    ::close(fd);
    return false;
  }
  // A file not there yet is made at its own name, never through a link that stands there.
  if (fd < 0 && errno == ENOENT && !walk.through_link) {
    if (directory_write_protected(host_path)) return false;
    fd = create_own_file(host_path, O_WRONLY | O_APPEND);
    *created = fd >= 0;
  }
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes, n, record) && dos_fault_point(record) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok && *created && !sync_directory(host_path, record)) ok = false;
  return ok;
}

bool dos_truncate_synced(const std::string& host_path, uint64_t size, FileRecord* record) {
  if (!dos_fault_point(record)) return false;
  const int fd = open_own_regular_file(host_path, O_WRONLY);
  if (fd < 0) return false;
  if (write_protected(fd)) {
    ::close(fd);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && static_cast<uint64_t>(st.st_size) > size)
    ok = dos_fault_point(record) && ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
         dos_fault_point(record) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  return ok;
}

// False can also mean that the rename took place but the directory could not be synced.
bool dos_rename_synced(const std::string& from, const std::string& to, FileRecord* record) {
  if (!dos_fault_point(record) || std::rename(from.c_str(), to.c_str()) != 0) return false;
  return sync_directory(to, record);
}

// A file already gone counts as removed, so a cleanup that was interrupted can run again. The
// directory is synced in that case too.
bool dos_remove_synced(const std::string& host_path, FileRecord* record) {
  if (!dos_fault_point(record) || (::unlink(host_path.c_str()) != 0 && errno != ENOENT)) return false;
  return sync_directory(host_path, record);
}

bool DosJournal::create(const std::string& host_path, const std::string& text) {
  release();
  if (directory_write_protected(host_path)) return false;
  std::string temp = host_directory_of(host_path) + "/.kvtmpXXXXXX";
  if (!dos_fault_point(record_)) return false;
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The lock is taken before the journal has its name, so no other run can see it unlocked.
  bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && write_all(fd, text.data(), text.size(), record_) &&
            dos_fault_point(record_) && ::fsync(fd) == 0;
  // link() gives the name only when nothing has it yet: a journal of another run is never
  // replaced. A file system without hard links gets the name by a rename when it is free.
  if (ok && (!dos_fault_point(record_) || ::link(temp.c_str(), host_path.c_str()) != 0)) {
    const int error = errno;
    struct stat there {};
    ok = error != EEXIST && error != ENOSPC && ::lstat(host_path.c_str(), &there) != 0 &&
         std::rename(temp.c_str(), host_path.c_str()) == 0;
  }
  ::unlink(temp.c_str());
  if (ok) ok = sync_directory(host_path, record_);
  if (!ok) {
    struct stat mine {
    }, named{};
    if (::fstat(fd, &mine) == 0 && ::stat(host_path.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
        mine.st_ino == named.st_ino)
      ::unlink(host_path.c_str());
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = host_path;
  return true;
}

DosJournal::Found DosJournal::take(const std::string& host_path, std::string* text) {
  release();
  text->clear();
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Found::none;
  struct stat mine {};
  if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode)) {
    ::close(fd);
    return Found::none;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? Found::busy : Found::none;
  }
  // The owner may have finished and removed the journal while the lock was awaited.
  struct stat named {};
  if (::stat(host_path.c_str(), &named) != 0 || named.st_dev != mine.st_dev || named.st_ino != mine.st_ino) {
    ::close(fd);
    return Found::none;
  }
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text->size() < 65536)
    text->append(buffer, static_cast<std::size_t>(n));
  fd_ = fd;
  path_ = host_path;
  return Found::taken;
}

// Deletes the name while the lock is still held, then releases. If the name is gone or now stands
// for another file, it is left alone and only the lock is dropped. When the unlink fails the
// journal stays held, so the call can be tried again.
bool DosJournal::remove() {
  if (fd_ < 0) return true;
  struct stat mine {
  }, named{};
  bool ok = true;
  if (::fstat(fd_, &mine) == 0 && ::stat(path_.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
      mine.st_ino == named.st_ino)
    ok = dos_fault_point(record_) && (::unlink(path_.c_str()) == 0 || errno == ENOENT);
  if (ok) release();
  return ok;
}

// Closing the descriptor drops the lock but leaves the file on disk, where a later take() can find
// it. Does nothing harmful when no journal is held.
void DosJournal::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}
