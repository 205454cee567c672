#pragma once
// Where the program keeps its data on this host. Korvex and kv both search with these, so
// that kv finds the launch batch file where the program wrote it.
#include <string>
#include <vector>

// The user's data directory: $XDG_DATA_HOME/korvex, or ~/.local/share/korvex when
// XDG_DATA_HOME is unset, empty or not absolute. Empty when HOME is not absolute either.
// The directory may not exist yet.
std::string user_data_directory();

struct DataDirectorySearch {
  std::string configuration_name;  // the name searched last: the first argument or KV_DATA.DAT
  std::string found_file;          // host path of the configuration file; empty when none was found
  // Where the data are: the directory of the found file, else the user data directory.
  // Empty when neither is known (the current directory serves then).
  std::string host_directory;
};

// The search of one start: the first argument (cut to 11 bytes), when one is given and not
// empty, then KV_DATA.DAT, each in the current directory and then along PATH; when neither is
// found, the user data directory.
DataDirectorySearch search_data_directory(const std::vector<std::string>& program_arguments);

// Makes a directory and any missing parents above it (new ones readable by the user only).
// True when it exists afterwards.
bool make_data_directory(const std::string& host_directory);
