// The terminal frontend's first complete frame of the demo's start: from the machine as the
// program leaves it at its first key wait (run once, in a child process, on a copy of demo/ at a
// fixed time) to the bytes of the 80 x 25 frame, composed and written by a fresh writer as after
// every start. One figure per colour mode that a terminal of many colours announces.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

#include "app/startup.h"
#include "features/context.h"
#include "host/host.h"
#include "host/terminal/screen_writer.h"
#include "platform/machine.h"

namespace fs = std::filesystem;

namespace {

// What the terminal frontend reads of the machine, as the program leaves it.
struct ScreenState {
  TextVram text;
  ConsoleState console;
  GraphicsPlanes graphics;
  MouseDriver mouse;
};
static_assert(std::is_trivially_copyable_v<ScreenState>);

// Runs the program to its first key wait and sends the screen state down a pipe.
class SnapshotHost : public Host {
 public:
  explicit SnapshotHost(int fd) : fd_(fd) {}
  void wait_for_input(Machine& m) override {
    auto s = std::make_unique<ScreenState>(ScreenState{m.text, m.console, m.graphics, m.mouse});
    const char* p = reinterpret_cast<const char*>(s.get());
    for (std::size_t left = sizeof *s; left > 0;) {
      const ssize_t w = ::write(fd_, p, left);
      if (w <= 0) _exit(102);
      p += w, left -= static_cast<std::size_t>(w);
    }
    _exit(0);
  }
  void sleep_until(Machine& m, int64_t until_us) override {
    if (until_us > m.clock.virtual_us) m.clock.virtual_us = until_us;
    begin_explicit_wait(m.clock, until_us);
  }
  void present(Machine&) override {}
  int run_child(Machine&, const std::string&, const std::string&) override { return -1; }
  void passthrough(const char*, std::size_t) override {}
  [[noreturn]] void exit_process(Machine&, int code) override { _exit(code == 0 ? 103 : code); }

 private:
  int fd_;
};

// The machine at the demo's first key wait; null when the program did not get there.
std::unique_ptr<Machine> demo_start_machine() {
  char templ[] = "/tmp/korvex-bench-frame-XXXXXX";
  const fs::path dir = mkdtemp(templ);
  fs::copy(fs::path(KORVEX_SOURCE_DIR) / "demo", dir, fs::copy_options::recursive);
  int fds[2];
  if (pipe(fds) != 0) return nullptr;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (chdir(dir.c_str()) != 0) _exit(100);
    auto machine = std::make_unique<Machine>();
    machine->clock.is_virtual = true;
    parse_clock_text("2024-05-06 10:00:00", &machine->clock.virtual_us);
    machine->mouse.installed = true;  // as the terminal frontend has it
    SnapshotHost host(fds[1]);
    auto ctx = std::make_unique<Context>(*machine, host);
    ctx->process.arguments.assign({"KV_DATA.DAT"});
    program_main(*ctx);
  }
  close(fds[1]);
  auto s = std::make_unique<ScreenState>();
  char* p = reinterpret_cast<char*>(s.get());
  std::size_t got = 0;
  for (ssize_t r; got < sizeof *s && (r = ::read(fds[0], p + got, sizeof *s - got)) > 0;)
    got += static_cast<std::size_t>(r);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  fs::remove_all(dir);
  if (got != sizeof *s || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return nullptr;
  auto machine = std::make_unique<Machine>();
  machine->text = s->text;
  machine->console = s->console;
  machine->graphics = s->graphics;
  machine->mouse = s->mouse;
  return machine;
}

void first_frame(benchmark::State& state, ColourMode mode) {
  const auto machine = demo_start_machine();
  if (!machine) {
    state.SkipWithError("the demo did not reach its first key wait");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto frame = std::make_unique<TermFrame>();
    TerminalWriter writer(mode);
    std::string out;
    compose_terminal_frame(*machine, frame.get());
    writer.update(*frame, &out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  if (bytes < 8000) state.SkipWithError("the frame is not the demo's main screen");
}

void BM_TerminalFirstFrameTruecolor(benchmark::State& state) { first_frame(state, ColourMode::truecolor); }
BENCHMARK(BM_TerminalFirstFrameTruecolor)->Unit(benchmark::kMicrosecond);

void BM_TerminalFirstFrame256Colours(benchmark::State& state) { first_frame(state, ColourMode::palette256); }
BENCHMARK(BM_TerminalFirstFrame256Colours)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
