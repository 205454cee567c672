#pragma once
// The two shared file slots of open_data_file: slot A for the file an operation works on,
// slot B for a second file open at the same time.
#include "platform/dos.h"

struct FileSlots {
  DosFile a;
  DosFile b;
};
