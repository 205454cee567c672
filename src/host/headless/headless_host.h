#pragma once
// The headless driver: a scripted keyboard and mouse and a virtual clock. A scripted step is
// taken only when the program waits for input with an empty key queue; each such wait also moves
// the clock on one retrace, and the program's own waits move it to their end. When the script is
// used up while the program waits for input, the final dumps are written and the process ends
// with exit code 3.
#include <cstdio>
#include <string>
#include <vector>

#include "host/pixel/dumps.h"
#include "host/headless/key_script.h"
#include "host/host.h"
#include "host/passthrough.h"

constexpr int kScriptExhaustedExit = 3;

class HeadlessHost : public Host {
 public:
  // out receives the console passthrough as UTF-8 (standard output in the program).
  HeadlessHost(std::vector<ScriptStep> script, DumpPaths final_dumps, std::string dump_dir,
               std::FILE* out = stdout);

  void wait_for_input(Machine& machine) override;
  void sleep_until(Machine& machine, int64_t until_us) override;
  void present(Machine& machine) override;
  int run_child(Machine& machine, const std::string& command, const std::string& dir) override;
  void passthrough(const char* sjis, std::size_t n) override;
  [[noreturn]] void exit_process(Machine& machine, int code) override;

  // True once every step has been taken (the next empty wait ends the process).
  bool script_done() const { return next_ >= script_.size() && !release_pending_ && !waiting_; }

  // Takes the next step of the script, as wait_for_input does; false when none is left (the
  // caller then ends the process). Exposed for tests, which end differently.
  bool step(Machine& machine);

 private:
  void finish(Machine& machine);

  std::vector<ScriptStep> script_;
  std::size_t next_ = 0;
  DumpPaths final_dumps_;
  std::string dump_dir_;
  std::FILE* out_;
  PassthroughDecoder passthrough_;
  bool release_pending_ = false;  // a click presses for one poll and releases on the next
  bool waiting_ = false;
  int64_t wait_end_us_ = 0;
};
