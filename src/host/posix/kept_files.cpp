/*
 * Writes go through one loop that finishes short writes, then fsync the file before its directory,
 * so that both the bytes and the name can outlast a crash. Appending and reading test the opened
 * descriptor, not the name, for type and owner.
 */
#include "host/posix/kept_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool write_whole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Best effort: a failure here is not reported, so the callers' true vouches for the file's own
// sync only.
void sync_directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool is_own_regular_file(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

}  // namespace

bool write_new_file(const std::string& host_path, std::string_view bytes) {
  const int fd = ::open(host_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = write_whole(fd, bytes) && ::fsync(fd) == 0;
  // Kept because close() and unlink() may change errno before the caller reads it.
  const int error = errno;
  ::close(fd);
  // O_EXCL means the file was made by this call, so the removal does not hit one that stood there
  // before.
  if (!written) {
    ::unlink(host_path.c_str());
    errno = error;
    return false;
  }
  sync_directory_of(host_path);
  return true;
}

bool append_to_own_file(const std::string& host_path, std::string_view bytes) {
  const int fd =
      ::open(host_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The order matters: nothing is written until the type and owner are known. A failed write may
  // leave part of the bytes appended.
  const bool ok = is_own_regular_file(fd) && write_whole(fd, bytes) && ::fsync(fd) == 0;
  ::close(fd);
  if (ok) sync_directory_of(host_path);
  return ok;
}

bool read_own_file(const std::string& host_path, std::size_t max_bytes, std::string* bytes) {
  bytes->clear();
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = is_own_regular_file(fd);
  if (ok) {
    bytes->resize(max_bytes);
    std::size_t got = 0;
    // Reads until the end or the limit; a longer file is cut at max_bytes and still returns true.
    while (got < max_bytes) {
      const ssize_t n = ::read(fd, bytes->data() + got, max_bytes - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes->resize(got);
  }
  ::close(fd);
  return ok;
}
