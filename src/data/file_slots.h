#pragma once
// The two shared file slots of open_data_file: slot A for the file an operation works on,
// slot B for a second file open at the same time. Both stamp what they read into one record
// and report the last failed rewrite there.
#include <string>
#include <utility>
#include <vector>

#include "host/posix/dos.h"

struct FileSlots {
  FileRecord record;
  DosFile a{&record};
  DosFile b{&record};
  // The side file that took the user's text when its own file had changed on disk, per DOS
  // path of that file: one per file and run, rewritten by each later save.
  std::vector<std::pair<std::string, std::string>> side_names;
  std::string last_side_name;  // the side file of the last save that went beside its file
};
