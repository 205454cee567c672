// The system work of one start: the system calls and page faults of korvex --headless on a copy
// of the demo data up to its first key wait, beside the floor of cat writing a first frame's
// worth of bytes (10,800). The system calls are counted in one traced run of each (those after
// the program's own exec); the page faults and the CPU time (user and system, the reported
// time) are those of the untraced runs of the timed loop.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFrameBytes = 10800;

struct ChildRun {
  bool exited = false;
  int exit_code = -1;
  long system_calls = 0;  // counted only when traced
  long page_faults = 0;
  double cpu_s = 0;
};

// Runs argv in dir with its output thrown away. Traced, it stops at each system call; untraced,
// it is spawned without a copy of this process, so that its faults and CPU time are its own.
ChildRun run_child(const std::vector<std::string>& argv, const fs::path& dir, bool traced) {
  ChildRun run;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (traced) {
    pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      if (null < 0 || chdir(dir.c_str()) != 0) _exit(100);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(102);
      execvp(args[0], args.data());
      _exit(101);
    }
  } else {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return run;
  }
  if (pid < 0) return run;
  int status = 0;
  struct rusage usage {};
  if (traced) {
    // The first stop is the one after the exec.
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return run;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool inside = false;
    int signal_to_pass = 0;
    for (;;) {
      ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal_to_pass)));
      if (wait4(pid, &status, 0, &usage) != pid || WIFEXITED(status) || WIFSIGNALED(status)) break;
      signal_to_pass = 0;
      if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
        inside = !inside;
        if (inside) ++run.system_calls;
      } else if (WSTOPSIG(status) != SIGTRAP) {
        signal_to_pass = WSTOPSIG(status);
      }
    }
  } else if (wait4(pid, &status, 0, &usage) != pid) {
    return run;
  }
  run.exited = WIFEXITED(status);
  run.exit_code = run.exited ? WEXITSTATUS(status) : -1;
  run.page_faults = usage.ru_minflt + usage.ru_majflt;
  run.cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return run;
}

struct Program {
  std::vector<std::string> argv;
  int exit_code;
};

void measure(benchmark::State& state, const Program& program, const fs::path& dir) {
  const ChildRun traced = run_child(program.argv, dir, true);
  if (!traced.exited || traced.exit_code != program.exit_code) {
    state.SkipWithError("the traced run did not end as expected");
    return;
  }
  long faults = 0;
  for (auto _ : state) {
    const ChildRun run = run_child(program.argv, dir, false);
    if (!run.exited || run.exit_code != program.exit_code) {
      state.SkipWithError("the run did not end as expected");
      break;
    }
    faults += run.page_faults;
    state.SetIterationTime(run.cpu_s);
  }
  state.counters["system_calls"] = static_cast<double>(traced.system_calls);
  state.counters["page_faults"] =
      benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

// A copy of the demo data, with the file that cat writes.
struct DemoCopy {
  fs::path dir;
  DemoCopy() {
    char templ[] = "/tmp/korvex-bench-work-XXXXXX";
    dir = mkdtemp(templ);
    fs::copy(fs::path(KORVEX_SOURCE_DIR) / "demo", dir, fs::copy_options::recursive);
    std::ofstream frame(dir / "frame.bin", std::ios::binary);
    for (int i = 0; i < kFrameBytes; ++i) frame.put(static_cast<char>(i % 80 == 79 ? '\n' : 'a' + i % 26));
  }
  ~DemoCopy() { fs::remove_all(dir); }
};

void BM_KorvexHeadlessStart(benchmark::State& state) {
  const DemoCopy demo;
  measure(state, {{KORVEX_BINARY, "--headless", "--clock", "2024-05-06 10:00:00", "--keys", ""}, 3},
          demo.dir);
}
BENCHMARK(BM_KorvexHeadlessStart)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

void BM_FloorCatOfAFrame(benchmark::State& state) {
  const DemoCopy demo;
  measure(state, {{"cat", "frame.bin"}, 0}, demo.dir);
}
BENCHMARK(BM_FloorCatOfAFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
