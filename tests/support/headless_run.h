#pragma once
// The real program run headless through the shell, in a directory of its own.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A shell word: the text in single quotes, its own single quotes kept.
inline std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs `cd DIR && [PATH=path] korvex --headless ARGUMENTS REDIRECT`; with path null, PATH is
// left as it is. An empty PATH keeps the program from finding anything but the directory and
// its own. Returns the exit code, or -1 when the program did not exit normally.
inline int run_headless(const std::filesystem::path& dir, const std::string& arguments,
                        const std::string& redirect = ">/dev/null 2>&1", const char* path = "") {
  std::string command = "cd " + shell_quoted(dir.string()) + " && ";
  if (path != nullptr) command += "PATH=" + shell_quoted(path) + " ";
  command += shell_quoted(KORVEX_BINARY) + " --headless " + arguments + " " + redirect;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The --clock and --keys arguments.
inline std::string clock_and_keys(const std::string& clock, const std::string& keys) {
  return "--clock " + shell_quoted(clock) + " --keys " + shell_quoted(keys);
}
