#pragma once
// Opening the user's data files safely in a directory that other accounts may write to: a
// symbolic link is followed only when it belongs to the user (or to the superuser, or to the
// owner of the directory it stands in, who could replace the file anyway); a file that is not
// there yet is made at its own name and never through a link; a FIFO, a device or a directory
// under a data file's name is never opened for reading or writing, so nothing waits on it.
#include <string>

// Where the symbolic links at a path's last component lead.
struct LinkWalk {
  std::string target;         // the path reached: host_path itself when no link stands there
  bool through_link = false;  // a link stands at host_path
  bool refused = false;       // a link of another account stopped the walk (target is that link)
};
LinkWalk walk_own_links(const std::string& host_path);

// Opens the regular file at host_path (through the user's own links) without waiting, with
// access (O_RDONLY, O_WRONLY, O_WRONLY | O_APPEND). -1 with errno ENOENT when nothing is there
// (or a link leads nowhere), ELOOP when a link is not followed, EINVAL when the file is not a
// regular file, or the open's own error. walk, when given, tells where the links led.
int open_own_regular_file(const std::string& host_path, int access, LinkWalk* walk = nullptr);

// Makes a new regular file at host_path itself, exclusively: -1 (EEXIST) when anything, a
// dangling link too, holds the name.
int create_own_file(const std::string& host_path, int access, unsigned mode = 0666);
