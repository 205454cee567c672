#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/posix/dos.h"
#include "host/posix/own_files.h"

namespace {

// Temporary files of rewrites: ".kvtmp" and six random characters.
constexpr const char kTempPrefix[] = ".kvtmp";
constexpr std::size_t kTempNameLength = 12;
// What one read of a file takes in.
constexpr std::size_t kReadBufferBytes = 16384;
// What one step of a copy of a file's rest takes.
constexpr std::size_t kCopyChunkBytes = std::size_t{1} << 20;
FileStamp stamp_from(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.device = static_cast<uint64_t>(st.st_dev);
  s.inode = static_cast<uint64_t>(st.st_ino);
  s.size = static_cast<int64_t>(st.st_size);
  s.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

FileError error_of(int error_number) {
  switch (error_number) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FileError::no_space;
    case EROFS:
    case EACCES:
    case EPERM:
      return FileError::read_only;
    case ENOENT:
    case ENOTDIR:
      return FileError::no_directory;
    default:
      return FileError::failed;
  }
}

// Write permission as the owner of the file expects it: the superuser passes every permission
// check, yet a file or directory without any write bit is write-protected for it all the same.
// A read-only mount answers EROFS to everyone.
FileError write_permission(const std::string& path, const struct stat& st, int how) {
  if (geteuid() == 0 && (st.st_mode & 0222) == 0) return FileError::read_only;
  if (faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) != 0) return error_of(errno);
  return FileError::none;
}

// The count of leading bytes that read as they stand: up to the first LF, CR or Ctrl-Z.
std::size_t plain_length(const char* bytes, std::size_t n) {
  std::size_t plain = n;
  for (const char special : {'\n', '\r', '\x1a'})
    if (const void* at = std::memchr(bytes, special, plain))
      plain = static_cast<std::size_t>(static_cast<const char*>(at) - bytes);
  return plain;
}

// The directory's lock is held only around the last check and the rename, so that two
// programs saving the same file at once see each other's rename. It is never waited for long.
void lock_briefly(int dir_fd) {
  if (dir_fd < 0) return;
  for (int i = 0; i < 100; ++i) {
    if (flock(dir_fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
    struct timespec pause = {0, 5000000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

const FileStamp* FileRecord::stamp_of(const std::string& path) const {
  for (const auto& [p, stamp] : stamps)
    if (p == path) return &stamp;
  return nullptr;
}

void FileRecord::set_stamp(const std::string& path, const FileStamp& stamp) {
  for (auto& [p, s] : stamps) {
    if (p == path) {
      s = stamp;
      return;
    }
  }
  stamps.emplace_back(path, stamp);
}

FileStamp file_stamp(const std::string& host_path) {
  const LinkWalk walk = walk_own_links(host_path);
  struct stat st {};
  if (walk.refused || stat(walk.target.c_str(), &st) != 0) return FileStamp{};
  return stamp_from(st);
}

int remove_stale_temporaries(const std::string& host_directory, int64_t now_s, int64_t max_age_s) {
  DIR* dir = opendir(host_directory.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* e = readdir(dir)) {
    if (std::strlen(e->d_name) != kTempNameLength ||
        std::strncmp(e->d_name, kTempPrefix, sizeof kTempPrefix - 1) != 0)
      continue;
    struct stat st {};
    if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now_s - static_cast<int64_t>(st.st_mtim.tv_sec) < max_age_s) continue;
    if (unlinkat(dirfd(dir), e->d_name, 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

bool DosFile::fail(FileError error) {
  if (!failed_ || error_ == FileError::none) error_ = error;
  failed_ = true;
  if (record_ != nullptr) {
    record_->last_error = error_;
    record_->last_path = path_;
  }
  return false;
}

bool DosFile::fail_errno(int error_number) { return fail(error_of(error_number)); }

bool DosFile::next_call() {
  if (record_ == nullptr) return true;
  FileFaultPlan& plan = record_->faults;
  if (plan.kind == FileFaultPlan::Kind::none || ++plan.calls != plan.at_call) return true;
  if (plan.kind == FileFaultPlan::Kind::crash) kill(getpid(), SIGKILL);
  errno = ENOSPC;
  return false;
}

bool DosFile::still_as_read() const {
  if (care_ != FileCare::checked || record_ == nullptr) return true;
  const FileStamp* read = record_->stamp_of(target_);
  return read == nullptr || *read == file_stamp(target_);
}

bool DosFile::open(const std::string& host_path, Mode mode, FileCare care) {
  close();
  mode_ = mode;
  care_ = care;
  path_ = host_path;
  temp_path_.clear();
  failed_ = false;
  eof_ = false;
  error_ = FileError::none;
  written_ = FileStamp{};
  bytes_written_ = 0;
  if (mode == Mode::read) return open_for_reading();
  if (record_ != nullptr) record_->last_error = FileError::none;
  // A scratch file is made anew at its own name: a link standing there is replaced, not followed.
  const bool fresh = care == FileCare::scratch;
  // Otherwise a link another account put under the name is not followed, and a file that is
  // not there yet is made at its own name, never through a link that leads to where it would be.
  LinkWalk walk;
  walk.target = host_path;
  if (!fresh) walk = walk_own_links(host_path);
  target_ = walk.target;
  if (walk.refused) return fail(FileError::link_refused);

  // A rewrite is refused before anything is written when the file could not be opened for
  // writing as it stands: no write permission on it or on its directory, or no directory.
  const std::string dir = host_directory_of(target_);
  struct stat dir_st {};
  if (stat(dir.c_str(), &dir_st) != 0) return fail_errno(errno);
  if (!S_ISDIR(dir_st.st_mode)) return fail(FileError::no_directory);
  if (FileError e = write_permission(dir, dir_st, W_OK | X_OK); e != FileError::none) return fail(e);
  struct stat old {};
  const bool exists = !fresh && lstat(target_.c_str(), &old) == 0;
  if (!fresh && !exists && walk.through_link) return fail(FileError::link_refused);
  if (exists && !S_ISREG(old.st_mode)) return fail(FileError::failed);
  if (fresh && lstat(target_.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) return fail(FileError::failed);
    // In a directory with the sticky bit, another account's entry under the name cannot be
    // replaced: a link planted there is told as such before anything is written.
    const uid_t me = geteuid();
    if ((dir_st.st_mode & S_ISVTX) != 0 && me != 0 && old.st_uid != me && dir_st.st_uid != me)
      return fail(S_ISLNK(old.st_mode) ? FileError::link_refused : FileError::read_only);
  }
  if (exists) {
    if (FileError e = write_permission(target_, old, W_OK); e != FileError::none) return fail(e);
  }
  if (!still_as_read()) return fail(FileError::changed_on_disk);

  // Rewrites and appends go to a temporary file beside the target, renamed over it on close,
  // so that a crash or a full disk never leaves a truncated data file.
  std::string templ = dir + "/" + kTempPrefix + "XXXXXX";
  if (!next_call()) return fail_errno(errno);
  int fd = mkstemp(templ.data());
  if (fd < 0) return fail_errno(errno);
  temp_path_ = templ;
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    unlink(templ.c_str());
    return fail(FileError::failed);
  }
  // The rewrite keeps the owner and permissions of the file it replaces; a new file gets the
  // usual ones.
  int mode_error = 0;
  if (exists) {
    if (!next_call() || fchmod(fd, old.st_mode & 07777) != 0) mode_error = errno;
    struct stat mine {};
    if (fstat(fd, &mine) == 0 && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid)) {
      // Only the superuser may give a file away; a group of one's own is kept where allowed.
      if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        const int kept_group = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        static_cast<void>(kept_group);
      }
    }
  } else if (fresh) {
    // Only the user reads or writes what kv will run.
    if (!next_call() || fchmod(fd, 0600) != 0) mode_error = errno;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    if (!next_call() || fchmod(fd, 0666 & ~mask) != 0) mode_error = errno;
  }
  if (mode_error != 0) {
    std::fclose(file_);
    file_ = nullptr;
    unlink(temp_path_.c_str());
    return fail_errno(mode_error);
  }
  if (mode == Mode::append && exists) {
    const int in = ::open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in >= 0) {
      char buffer[16384];
      ssize_t n;
      while ((n = ::read(in, buffer, sizeof buffer)) > 0) write(buffer, static_cast<std::size_t>(n));
      ::close(in);
    }
  }
  return true;
}

bool DosFile::open_for_reading() {
  // Only a regular file is read, opened without waiting: a FIFO or a device under a data
  // file's name reads as a file that cannot be opened. The user's own link is followed to the
  // file it names, which is what the stamp is kept for.
  LinkWalk walk;
  int fd = open_own_regular_file(path_, O_RDONLY, &walk);
  target_ = walk.target;
  const int open_error = fd < 0 ? errno : 0;
  read_stamp_ = FileStamp{};
  struct stat st {};
  if (fd >= 0 && fstat(fd, &st) == 0) read_stamp_ = stamp_from(st);
  if (record_ != nullptr) {
    // What was read is what a checked rewrite compares with; a file that is not there counts
    // too, so that one made elsewhere meanwhile is not replaced unseen.
    if (fd >= 0)
      record_->set_stamp(target_, read_stamp_);
    else if (open_error == ENOENT)
      record_->set_stamp(target_, FileStamp{});
  }
  if (fd < 0) return false;
  if (buffer_ == nullptr) buffer_.reset(new char[kReadBufferBytes]);
  read_fd_ = fd;
  next_ = end_ = 0;
  buffer_offset_ = 0;
  return true;
}

bool DosFile::fill_buffer() {
  buffer_offset_ += end_;
  next_ = end_ = 0;
  if (read_fd_ < 0) return false;
  ssize_t n;
  do {
    n = ::read(read_fd_, buffer_.get(), kReadBufferBytes);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;  // the end, or a read error, which ends the file as well
  end_ = static_cast<std::size_t>(n);
  return true;
}

int DosFile::read_byte_slowly() {
  if (eof_) return -1;
  if (next_ >= end_ && !fill_buffer()) {
    eof_ = true;
    return -1;
  }
  const int c = static_cast<unsigned char>(buffer_[next_++]);
  if (c == 0x1A) {
    // The end of the text; the mark stays unread, so that read_position tells where it is.
    eof_ = true;
    --next_;
    return -1;
  }
  // CR LF reads as LF; a lone CR stays and the byte after it is read next.
  if (c == '\r' && (next_ < end_ || fill_buffer()) && buffer_[next_] == '\n') {
    ++next_;
    return '\n';
  }
  return c;
}

std::string_view DosFile::read_plain_bytes() {
  if (next_ >= end_) {
    if (eof_) return {};
    if (!fill_buffer()) {
      eof_ = true;
      return {};
    }
  }
  const char* const begin = buffer_.get() + next_;
  const std::size_t n = plain_length(begin, end_ - next_);
  next_ += n;
  return {begin, n};
}

bool DosFile::read_line(char* buffer, int size) {
  if ((file_ == nullptr && read_fd_ < 0) || size < 1) return false;
  std::size_t n = 0;
  const std::size_t room = static_cast<std::size_t>(size - 1);
  while (n < room) {
    // A run of plain bytes at a time, as far as the buffer holds them and the line has room.
    const char* const from = buffer_ != nullptr ? buffer_.get() + next_ : nullptr;
    const std::size_t k = from != nullptr ? plain_length(from, std::min(end_ - next_, room - n)) : 0;
    if (k > 0) {
      std::memcpy(buffer + n, from, k);
      next_ += k;
      n += k;
      continue;
    }
    const int c = read_byte();
    if (c < 0) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  return n > 0;
}

void DosFile::write(const char* bytes, std::size_t n) {
  if (file_ == nullptr || mode_ == Mode::read || failed_) return;
  // Nothing to write is no call of the C library (whose fwrite takes no null pointer even then).
  if (!next_call() || (n != 0 && std::fwrite(bytes, 1, n, file_) != n)) {
    fail_errno(errno);
    return;
  }
  bytes_written_ += n;
}

void DosFile::write_rest_of_replaced(uint64_t offset, const FileStamp& read) {
  if (file_ == nullptr || mode_ == Mode::read || failed_) return;
  const int in = ::open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) {
    if (errno == ENOENT) fail(FileError::changed_on_disk);
    else fail_errno(errno);
    return;
  }
  struct stat st {};
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    fail(FileError::failed);
  } else if (!(read == stamp_from(st))) {
    fail(FileError::changed_on_disk);
  } else if (offset < static_cast<uint64_t>(st.st_size)) {
    std::unique_ptr<char[]> chunk(new char[kCopyChunkBytes]);
    uint64_t at = offset;
    while (!failed_ && at < static_cast<uint64_t>(st.st_size)) {
      const ssize_t n = ::pread(in, chunk.get(), kCopyChunkBytes, static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Shorter than it was when it was read: never written back with less.
        if (n < 0) fail_errno(errno);
        else fail(FileError::changed_on_disk);
        break;
      }
      write(chunk.get(), static_cast<std::size_t>(n));
      at += static_cast<uint64_t>(n);
    }
  }
  ::close(in);
}

void DosFile::write(const char* text) { write(text, std::char_traits<char>::length(text)); }

void DosFile::printf(const char* format, ...) {
  if (file_ == nullptr || mode_ == Mode::read || failed_) return;
  va_list args;
  va_start(args, format);
  const int n = next_call() ? std::vfprintf(file_, format, args) : -1;
  if (n < 0) fail_errno(errno);
  else bytes_written_ += static_cast<uint64_t>(n);
  va_end(args);
}

bool DosFile::close() {
  if (read_fd_ >= 0) {
    ::close(read_fd_);
    read_fd_ = -1;
    next_ = end_ = 0;
  }
  if (file_ == nullptr) return true;  // reading, or nothing open
  std::FILE* file = file_;
  file_ = nullptr;
  const bool sync = care_ != FileCare::scratch;
  if (!failed_ && (!next_call() || std::fflush(file) != 0)) fail_errno(errno);
  if (!failed_ && sync && (!next_call() || fsync(fileno(file)) != 0)) fail_errno(errno);
  struct stat written {};
  if (!failed_ && fstat(fileno(file), &written) != 0) fail_errno(errno);
  if (std::fclose(file) != 0 && !failed_) fail_errno(errno);
  if (failed_) {
    unlink(temp_path_.c_str());
    return false;
  }

  const std::string dir = host_directory_of(target_);
  const int dir_fd = sync ? ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  lock_briefly(dir_fd);
  if (!still_as_read()) {
    fail(FileError::changed_on_disk);
  } else if (!next_call() || std::rename(temp_path_.c_str(), target_.c_str()) != 0) {
    fail_errno(errno);
  } else {
    // The rename itself is only on disk once the directory is.
    if (dir_fd >= 0 && next_call()) fsync(dir_fd);
    if (record_ != nullptr && sync && record_->stamp_of(target_) != nullptr)
      record_->set_stamp(target_, stamp_from(written));
    written_ = stamp_from(written);
  }
  if (dir_fd >= 0) ::close(dir_fd);  // also lets go of the lock
  if (failed_) unlink(temp_path_.c_str());
  return !failed_;
}
