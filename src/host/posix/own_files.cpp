#include "host/posix/own_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/posix/dos.h"

namespace {

// A link is trusted when its owner is the user, the superuser or the owner of the directory it
// stands in: the same accounts that could have put any file there in its place.
bool trusted_link(const std::string& link, const struct stat& link_st) {
  if (link_st.st_uid == geteuid() || link_st.st_uid == 0) return true;
  struct stat dir_st {};
  return lstat(host_directory_of(link).c_str(), &dir_st) == 0 && dir_st.st_uid == link_st.st_uid;
}

}  // namespace

LinkWalk walk_own_links(const std::string& host_path) {
  LinkWalk walk;
  walk.target = host_path;
  for (int hop = 0; hop < 32; ++hop) {
    struct stat st {};
    if (lstat(walk.target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return walk;
    walk.through_link = true;
    if (!trusted_link(walk.target, st)) {
      walk.refused = true;
      return walk;
    }
    char link[4096];
    const ssize_t n = readlink(walk.target.c_str(), link, sizeof link - 1);
    if (n <= 0) return walk;
    link[n] = '\0';
    walk.target = link[0] == '/' ? std::string(link) : host_directory_of(walk.target) + "/" + link;
  }
  walk.refused = true;  // a loop of links
  return walk;
}

int open_own_regular_file(const std::string& host_path, int access, LinkWalk* walk) {
  LinkWalk here;
  here.target = host_path;
  // Most files are no link: the name itself is opened first, with links refused.
  int fd = ::open(host_path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ELOOP) {
    here = walk_own_links(host_path);
    if (here.refused) {
      if (walk != nullptr) *walk = here;
      errno = ELOOP;
      return -1;
    }
    fd = ::open(here.target.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  }
  if (walk != nullptr) *walk = here;
  if (fd < 0) {
    // A FIFO without a reader refuses a writer with ENXIO; it is no file all the same.
    if (errno == ENXIO) errno = EINVAL;
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  // Reads and writes of a regular file never wait on O_NONBLOCK; it is taken off all the same.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

int create_own_file(const std::string& host_path, int access, unsigned mode) {
  return ::open(host_path.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                static_cast<mode_t>(mode));
}
