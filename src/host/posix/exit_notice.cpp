/*
 * Claims a pipe's descriptor from the environment, then later sends one byte through it and closes
 * it.
 */
#include "host/posix/exit_notice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

ExitNotice take_exit_notice() {
  ExitNotice notice;
  const char* text = std::getenv(kExitNoticeVariable);
  if (text == nullptr) return notice;
  char* end = nullptr;
  errno = 0;
  const long fd = std::strtol(text, &end, 10);
  // Empty text, "7x", overflow and the standard streams 0 to 2 all fail here.
  const bool number = errno == 0 && end != text && *end == '\0' && fd > 2 && fd < (1L << 20);
  // Waits until the parse is done, since text points into the environment.
  unsetenv(kExitNoticeVariable);
  struct stat st {};
  // A stale variable never makes the menu write into some other file.
  if (!number || fstat(static_cast<int>(fd), &st) != 0 || !S_ISFIFO(st.st_mode)) return notice;
  fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  notice.fd = static_cast<int>(fd);
  return notice;
}

void give_exit_notice(ExitNotice& notice, int code) {
  if (notice.fd < 0) return;
  const unsigned char byte = static_cast<unsigned char>(code);
  // Retries only after a signal; any other error falls through to the close.
  while (write(notice.fd, &byte, 1) < 0 && errno == EINTR) {
  }
  close(notice.fd);
  notice.fd = -1;
}
