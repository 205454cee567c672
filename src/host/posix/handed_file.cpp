/*
 * Opens the name once, checks the descriptor and then reads through that same descriptor, so a
 * name replaced in between cannot change which file is read. Every failure ends with the buffer
 * cleared.
 */
#include "host/posix/handed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

HandedFileCheck check(int fd, const FileStamp& expected) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return HandedFileCheck::cannot_open;
  // Any write bit for group or others refuses the file: mode 0644 passes, 0664 does not.
  if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return HandedFileCheck::not_private;
  if (static_cast<uint64_t>(st.st_dev) != expected.device || static_cast<uint64_t>(st.st_ino) != expected.inode)
    return HandedFileCheck::not_the_one;
  return HandedFileCheck::ok;
}

}  // namespace

HandedFileCheck read_handed_file(const std::string& host_path, const FileStamp* expected, std::size_t limit,
                                 std::string* bytes) {
  bytes->clear();
  if (expected == nullptr || !expected->exists) return HandedFileCheck::not_handed;
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ELOOP ? HandedFileCheck::not_the_one : HandedFileCheck::cannot_open;
  HandedFileCheck result = check(fd, *expected);
  char buffer[4096];
  while (result == HandedFileCheck::ok) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = HandedFileCheck::cannot_open;
    if (n <= 0) break;
    // Checked before the append: exactly limit bytes pass, one more ends the loop and the text is
    // dropped below.
    if (bytes->size() + static_cast<std::size_t>(n) > limit) result = HandedFileCheck::too_long;
    bytes->append(buffer, static_cast<std::size_t>(n));
  }
  // close() may overwrite errno, which the caller reads for the reason of cannot_open.
  const int read_error = errno;
  close(fd);
  if (result != HandedFileCheck::ok) bytes->clear();
  errno = read_error;
  return result;
}
