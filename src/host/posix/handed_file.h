#pragma once
// kv runs a launch file only when it is the very file the menu wrote in this run: the name is
// opened without following a link (and without waiting on a FIFO), and the descriptor read must
// be a regular file owned by the user, writable by nobody else, with the device and inode the
// menu handed over in its exit word.
#include <cstddef>
#include <string>

#include "host/posix/dos.h"

enum class HandedFileCheck {
  ok,
  not_handed,    // the menu named no such file: it did not write it in this run
  cannot_open,   // missing or unreadable (errno says why)
  not_the_one,   // a link, or another file than the one the menu wrote (replaced since)
  not_private,   // not a regular file of the user's own that only the user can write
  too_long,      // longer than any launch file the menu writes
};

// Reads the file at host_path whole into *bytes when it is the file expected (nullptr: none was
// handed over). *bytes is left empty unless the answer is ok.
HandedFileCheck read_handed_file(const std::string& host_path, const FileStamp* expected, std::size_t limit,
                                 std::string* bytes);
