#pragma once
// Runs of the real program's calendar commands for the iCalendar tests: korvex with TZ set,
// or any command line in a directory.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/encoding.h"
#include "support/files.h"
#include "support/headless_run.h"

namespace ics_run {

namespace fs = std::filesystem;

struct CommandRun {
  int exit_code = -1;
  std::string out, err;
};

// Runs a shell command line in dir with TZ set; its exit code and output.
inline CommandRun run_in(const fs::path& dir, const std::string& tz, const std::string& command) {
  const std::string line = "cd " + shell_quoted(dir.string()) + " && TZ=" + shell_quoted(tz) + " " + command +
                           " >out.txt 2>err.txt";
  const int status = std::system(line.c_str());
  CommandRun r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_file(dir / "out.txt");
  r.err = read_file(dir / "err.txt");
  return r;
}

inline CommandRun korvex(const fs::path& dir, const std::string& tz, const std::vector<std::string>& arguments) {
  HeadlessRun run(dir);
  run.not_headless().env("TZ", tz).capture();
  for (const std::string& word : arguments) run.arg(word);
  const HeadlessResult result = run.run();
  return CommandRun{result.exit_code, result.out, result.err};
}

inline std::string utf8_file(const fs::path& path) { return sjis_to_utf8(read_file(path)); }


}  // namespace ics_run
