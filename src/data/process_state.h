#pragma once
// Process-wide values of one life of the program: the configuration name, the data directory
// and how this life started.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fixed_text.h"

struct ProcessState {
  FixedText<39> configuration_name;
  // DOS form of the data directory ("A:\home\user\korvex\"), including the final backslash.
  // Host paths run deeper than the 49 bytes a PC-9801 directory needed, so the field is wider.
  FixedText<255> data_directory;
  // The host directory that holds the configuration file (the user data directory when none
  // was found), also when the drive table maps no drive onto it: the launch files live there,
  // where kv looks for them. Empty when neither is known.
  std::string data_host_directory;
  bool returned = false;
  int16_t resume_code = 0;
  int16_t current_drive = 0;
  int16_t drive_count = 1;
  std::vector<std::string> arguments;  // the program's own arguments (host options removed)
  // No configuration file was found along the current directory and PATH.
  bool configuration_not_found = false;
  // The data directory is the user data directory and may not exist yet: it is made before
  // the first file is written into it.
  bool make_data_directory_first = false;
  // The configuration file could not be opened; the quit says where it was looked for.
  bool configuration_missing = false;
};
