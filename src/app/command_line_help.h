#pragma once
// The texts of `korvex --help` and `korvex --version`.
#include <cstdio>
#include <string>
#include <vector>

enum class HelpRequest { none, usage, version };

// What the command line asks for: --help (or -h) or --version anywhere before a "--"; none
// when it asks for neither, and the program starts as usual.
HelpRequest help_request(const std::vector<std::string>& args);

// Writes the usage text: frontends, options, the key-script words, where the data directory is
// looked for, the keys and the exit codes.
void print_usage(std::FILE* out);

// Writes "korvex VERSION" and a line end.
void print_version(std::FILE* out, const char* version);
