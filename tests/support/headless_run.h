#pragma once
// The real program run through the shell in a directory of its own, as every end-to-end test
// runs it: a builder for the command line, and what the run left behind.
//
//   const HeadlessResult r =
//       HeadlessRun(dir).clock("2026-12-20 10:00:00").keys("E{ENTER}").dump_text("screen.txt").run();
//
// By default the program runs headless with an empty PATH (so that it finds nothing but its
// data directory and its own), and its standard output and error go to /dev/null.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"

// A shell word: the text in single quotes, its own single quotes kept.
inline std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What one run left: its exit code (-1 when it did not exit normally), the captured output, and
// the dumps that were asked for, read back after the run.
struct HeadlessResult {
  int exit_code = -1;
  std::string out, err;  // with capture(); empty otherwise (err also with merge_output())
  std::string text;      // the file of dump_text, empty when none was asked for
  std::string cells;     // the file of dump_cells, likewise
  std::string config;    // the file of configuration() as the run left it
};

class HeadlessRun {
 public:
  // A run that starts in dir; relative dump and output paths are taken from there.
  explicit HeadlessRun(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // The program to run instead of korvex (such as kv).
  HeadlessRun& program(const std::filesystem::path& binary) {
    program_ = binary;
    return *this;
  }
  // Runs without --headless, for the one-shot commands that print and end.
  HeadlessRun& not_headless() {
    headless_ = false;
    return *this;
  }
  HeadlessRun& clock(const std::string& time) {
    clock_ = time;
    return *this;
  }
  HeadlessRun& keys(const std::string& script) {
    keys_ = script;
    return *this;
  }
  HeadlessRun& heap(int bytes) { return arg("--heap").arg(std::to_string(bytes)); }
  // PATH for the run; the default is empty.
  HeadlessRun& path(const std::string& search) {
    path_ = search;
    return *this;
  }
  // Leaves PATH as the test runs with.
  HeadlessRun& inherit_path() {
    path_.reset();
    return *this;
  }
  // Another variable of the environment, set for the run alone.
  HeadlessRun& env(const std::string& name, const std::string& value) {
    environment_ += name + "=" + shell_quoted(value) + " ";
    return *this;
  }
  HeadlessRun& dump_dir(const std::filesystem::path& folder) {
    return arg("--dump-dir").arg(folder.string());
  }
  HeadlessRun& dump_text(const std::filesystem::path& file) {
    text_ = file;
    return arg("--dump-text").arg(file.string());
  }
  HeadlessRun& dump_cells(const std::filesystem::path& file) {
    cells_ = file;
    return arg("--dump-cells").arg(file.string());
  }
  HeadlessRun& dump_png(const std::filesystem::path& file) { return arg("--dump-png").arg(file.string()); }
  // A further argument, given to the program as it is (such as the configuration file).
  HeadlessRun& arg(const std::string& word) {
    arguments_.push_back(word);
    return *this;
  }
  // Names the configuration file of the run's directory on the command line, as the restart
  // line of the launch batch does, and reads it back after the run.
  HeadlessRun& configuration(const std::string& name = "KV_DATA.DAT") {
    config_ = dir_ / name;
    return arg(config_->string());
  }
  // Standard output and error into out.txt and err.txt of folder (by default the run's
  // directory), read back into the result.
  HeadlessRun& capture(const std::filesystem::path& folder = {}) {
    capture_ = folder.empty() ? dir_ : folder;
    return *this;
  }
  // With capture(): the standard error into out.txt too, in the order written.
  HeadlessRun& merge_output() {
    merge_ = true;
    return *this;
  }
  // Kills the run after seconds, so that a run that hangs ends as a failure (exit code 137).
  HeadlessRun& time_limit(int seconds) {
    time_limit_ = seconds;
    return *this;
  }
  // The standard input from /dev/null instead of the test's own.
  HeadlessRun& no_input() {
    no_input_ = true;
    return *this;
  }
  // The standard input from a pipe that stays silent for `seconds`, then gives `bytes` and ends:
  // a key typed some time into the run.
  HeadlessRun& input_after(int seconds, const std::string& bytes) {
    input_ = "(sleep " + std::to_string(seconds) + "; printf %s " + shell_quoted(bytes) + ") | ";
    return *this;
  }
  // Each word of a line of arguments separated by spaces, as arg() gives it.
  HeadlessRun& args(const std::string& line) {
    std::string word;
    for (char c : line + ' ')
      if (c != ' ')
        word += c;
      else if (!word.empty())
        arg(std::exchange(word, std::string()));
    return *this;
  }

  // The shell command line of the run.
  std::string command() const {
    std::string line = "cd " + shell_quoted(dir_.string()) + " && " + input_;
    if (path_) line += "PATH=" + shell_quoted(*path_) + " ";
    line += environment_;
    if (time_limit_ > 0) line += "/usr/bin/timeout -s KILL " + std::to_string(time_limit_) + " ";
    line += shell_quoted(program_.string());
    if (headless_) line += " --headless";
    if (clock_) line += " --clock " + shell_quoted(*clock_);
    if (keys_) line += " --keys " + shell_quoted(*keys_);
    for (const std::string& word : arguments_) line += " " + shell_quoted(word);
    if (capture_)
      line += " >" + shell_quoted((*capture_ / "out.txt").string()) +
              (merge_ ? std::string(" 2>&1") : " 2>" + shell_quoted((*capture_ / "err.txt").string()));
    else
      line += " >/dev/null 2>&1";
    if (no_input_) line += " </dev/null";
    return line;
  }

  HeadlessResult run() const {
    HeadlessResult r;
    const int status = std::system(command().c_str());
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (capture_) {
      r.out = read_file(*capture_ / "out.txt");
      if (!merge_) r.err = read_file(*capture_ / "err.txt");
    }
    if (text_) r.text = read_file(dir_ / *text_);
    if (cells_) r.cells = read_file(dir_ / *cells_);
    if (config_) r.config = read_file(*config_);
    return r;
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path program_ = KORVEX_BINARY;
  std::string input_;  // a pipe into the standard input, from input_after
  bool headless_ = true, merge_ = false, no_input_ = false;
  int time_limit_ = 0;
  std::optional<std::string> clock_, keys_, path_ = std::string();
  std::string environment_;
  std::vector<std::string> arguments_;
  std::optional<std::filesystem::path> text_, cells_, config_, capture_;
};
