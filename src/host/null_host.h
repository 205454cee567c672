#pragma once
// A host that shows nothing and never waits: for benchmarks and fuzzing, which run the program's
// operations as fast as they go. Ending the process ends it with the program's code.
#include <cstdlib>
#include <string>

#include "host/host.h"

class NullHost : public Host {
 public:
  void wait_for_input(Machine&) override {}
  void sleep_until(Machine&, int64_t) override {}
  void present(Machine&) override {}
  int run_child(Machine&, const std::string&, const std::string&) override { return 0; }
  void passthrough(const char*, std::size_t) override {}
  [[noreturn]] void exit_process(Machine&, int code) override { std::exit(code); }
};
