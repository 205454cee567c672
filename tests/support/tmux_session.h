#pragma once
// A program in a real terminal: a tmux server of its own (socket named after the test process),
// one 80x25 session running a shell command, keys typed with send-keys and the pane read back as
// UTF-8 text. The server is killed when the session object goes.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

inline bool tmux_installed() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

class TmuxSession {
 public:
  // Starts command in a session of the size (80x25 unless told); false when tmux would not
  // start it.
  bool start(const std::string& name, const std::string& command, int columns = 80, int rows = 25) {
    socket_ = name + std::to_string(getpid());
    session_ = name;
    started_ = std::system((tmux() + " new-session -d -s " + session_ + " -x " + std::to_string(columns) +
                            " -y " + std::to_string(rows) + " \"" + command + "\"")
                               .c_str()) == 0;
    return started_;
  }
  ~TmuxSession() {
    if (started_ && std::system((tmux() + " kill-server 2>/dev/null").c_str()) != 0) {
      // The server has gone already.
    }
  }

  std::string screen() const { return output(tmux() + " capture-pane -p -t " + session_); }
  // The pane with its colours as SGR sequences (see support/pane_cells.h), trailing blanks kept.
  std::string screen_with_colours() const { return output(tmux() + " capture-pane -e -p -N -t " + session_); }
  std::string display(const std::string& format) const {
    std::string out = output(tmux() + " display -p -t " + session_ + " '" + format + "'");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  // Both fail a test only through what the pane then shows; their result says whether tmux took them.
  bool keys(const std::string& k) const {
    return std::system((tmux() + " send-keys -t " + session_ + " " + k).c_str()) == 0;
  }
  bool resize(int columns, int rows) const {
    return std::system((tmux() + " resize-window -t " + session_ + " -x " + std::to_string(columns) + " -y " +
                        std::to_string(rows))
                           .c_str()) == 0;
  }
  // Waits until the condition holds (polling every 50 ms).
  bool wait_until(const std::function<bool()>& condition, int seconds = 10) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Waits until the pane shows the text (or, with present false, no longer shows it).
  bool wait_for(const std::string& text, bool present = true, int seconds = 10) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if ((screen().find(text) != std::string::npos) == present) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }
  static std::string output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
      pclose(p);
    }
    return out;
  }

  std::string socket_, session_;
  bool started_ = false;
};
