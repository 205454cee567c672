#pragma once
// A host for unit tests: a virtual clock, keys fed from a list, no output. When the program
// waits for input and no key is left, the clock advances one retrace; after idle_limit such
// waits in a row the test is stuck, and the host throws so that the test fails instead of hanging.
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host.h"
#include "platform/machine.h"

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("test host: the program waited for a key that never came") {}
};
struct ProcessExited : std::runtime_error {
  explicit ProcessExited(int c) : std::runtime_error("process exited"), code(c) {}
  int code;
};

class TestHost : public Host {
 public:
  std::deque<uint8_t> keys;
  int idle_limit = 20000;
  int idle_waits = 0;
  std::string passthrough_bytes;
  std::vector<std::string> children;
  int child_status = 0;
  // Called with each key just before the program gets it: another program's change to the
  // files between two keys.
  std::function<void(uint8_t)> on_key;

  void type(const std::string& bytes) {
    for (unsigned char c : bytes) keys.push_back(c);
  }
  void wait_for_input(Machine& m) override {
    if (!keys.empty()) {
      if (on_key) on_key(keys.front());
      m.keys.push(keys.front());
      keys.pop_front();
      idle_waits = 0;
      return;
    }
    m.clock.virtual_us += kRetraceMicros;
    if (++idle_waits > idle_limit) throw ScriptExhausted();
  }
  void sleep_until(Machine& m, int64_t until_us) override {
    if (until_us > m.clock.virtual_us) m.clock.virtual_us = until_us;
  }
  void present(Machine&) override {}
  int run_child(Machine&, const std::string& command, const std::string& dir) override {
    children.push_back(dir + " $ " + command);
    return child_status;
  }
  void passthrough(const char* sjis, std::size_t n) override { passthrough_bytes.append(sjis, n); }
  [[noreturn]] void exit_process(Machine&, int code) override { throw ProcessExited(code); }
};

// A machine with a virtual clock at the given local time.
inline void set_test_clock(Machine& m, int64_t local_us) {
  m.clock.is_virtual = true;
  m.clock.virtual_us = local_us;
}
