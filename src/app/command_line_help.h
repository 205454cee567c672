#pragma once
// The texts of `korvex --help` and `korvex --version`.
#include <cstdio>
#include <string>

// Writes the usage text: frontends, options, the key-script words, where the data directory is
// looked for, the keys and the exit codes.
void print_usage(std::FILE* out);

// A command line that cannot be read: "PROGRAM: ERROR" and where to find the usage.
void print_command_line_error(std::FILE* out, const char* program, const std::string& error);

// Writes "korvex VERSION" and a line end.
void print_version(std::FILE* out, const char* version);
