#pragma once
// The real program on a pseudo-terminal of its own, with an environment the test gives whole
// (TERM, ESCDELAY ...): bytes are sent to it in pieces with pauses of the test's choosing, and
// everything it writes is kept, raw, and fed into a terminal model to read the screen back.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/terminal_model.h"

class PtyRun {
 public:
  ~PtyRun() { stop(); }

  // Ends the program (when it still runs) and forgets its output, for another start.
  void stop() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    pid_ = master_ = -1;
    exited_ = false;
    output_.clear();
    fed_ = 0;
    model_ = TerminalModel(80, 25, false);
  }

  // Starts argv[0] in dir with exactly the environment env, on an 80 x 25 terminal.
  bool start(const std::string& dir, const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      std::vector<char*> args, vars;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      for (const std::string& e : env) vars.push_back(const_cast<char*>(e.c_str()));
      args.push_back(nullptr);
      vars.push_back(nullptr);
      execve(args[0], args.data(), vars.data());
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  pid_t pid() const { return pid_; }

  // Closes the terminal, as a window closed: the program gets the hang-up signal, and no more
  // output is read.
  void close_terminal() {
    drain(0);
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  void send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }

  // Everything the program has written so far.
  const std::string& output() {
    drain(0);
    return output_;
  }
  const TerminalModel& screen() {
    drain(0);
    return model();
  }

  // Reads for the time given.
  void read_for(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) drain(10);
  }
  // Reads until nothing has come for quiet_ms (at most max_ms): the rest of a frame that the
  // terminal's buffer hands over in pieces.
  void read_until_quiet(int quiet_ms, int max_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
    for (std::size_t seen = output_.size(); std::chrono::steady_clock::now() < end; seen = output_.size()) {
      drain(quiet_ms);
      if (output_.size() == seen) return;
    }
  }
  // Reads until the condition holds; false when it did not within the time.
  bool wait_until(const std::function<bool()>& condition, int seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      drain(20);
      if (condition()) return true;
    }
    return false;
  }
  bool wait_for_text(const std::string& utf8, int seconds = 10) {
    return wait_until([&] { return screen_text().find(utf8) != std::string::npos; }, seconds);
  }

  // The screen's rows as UTF-8, each ended by a line feed.
  std::string screen_text() {
    drain(0);
    const TerminalModel& model_ = model();
    std::string text;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column)
        if (const char32_t c = model_.at(column, row)) append_utf8(text, c);
      text += '\n';
    }
    return text;
  }
  // The cell (column, row) where a text starts on the screen; false when it is not shown.
  bool find_on_screen(const std::string& utf8, int* column, int* row) {
    drain(0);
    const TerminalModel& model_ = model();
    for (int r = 1; r <= 25; ++r) {
      std::string line;
      std::vector<int> columns;  // the cell of each byte of line
      for (int c = 1; c <= 80; ++c) {
        const char32_t ch = model_.at(c, r);
        if (!ch) continue;
        const std::size_t before = line.size();
        append_utf8(line, ch);
        columns.insert(columns.end(), line.size() - before, c);
      }
      const std::size_t at = line.find(utf8);
      if (at != std::string::npos) {
        *column = columns[at];
        *row = r;
        return true;
      }
    }
    return false;
  }

  // The exit code, minus the signal that ended it, or -1000 when it still runs after the time.
  int wait_exit(int seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      drain(20);
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        drain(50);
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
      }
    }
    return -1000;
  }

 private:
  void drain(int wait_ms) {
    if (master_ < 0) {
      if (wait_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
      return;
    }
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0) return;
    char buffer[8192];
    for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) output_.append(buffer, static_cast<std::size_t>(n));
  }
  // The model of all the output (made again when more came: a piece may end inside a sequence).
  const TerminalModel& model() {
    if (fed_ != output_.size()) {
      model_ = TerminalModel(80, 25, false);
      model_.feed(output_);
      fed_ = output_.size();
    }
    return model_;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool exited_ = false;
  std::string output_;
  std::size_t fed_ = 0;
  TerminalModel model_{80, 25, false};
};
