// Cold start of the headless program to its first complete frame: korvex --headless on demo/ with
// an empty key script, so the process sets the screen up, waits for its first key, writes the
// final text dump and ends (exit code 3). Target: median under 20 ms.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

void run_once(benchmark::State& state, const char* dump_option, const char* dump_path) {
  const std::string demo = std::string(KORVEX_SOURCE_DIR) + "/demo";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(demo.c_str()) != 0) _exit(100);
    execl(KORVEX_BINARY, KORVEX_BINARY, "--headless", "--clock", "2024-05-06 10:00:00", "--keys", "",
          dump_option, dump_path, static_cast<char*>(nullptr));
    _exit(101);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 3)
    state.SkipWithError("korvex did not reach its first key wait");
}

void BM_HeadlessColdStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) run_once(state, "--dump-text", "/tmp/korvex-bench-start.txt");
}
BENCHMARK(BM_HeadlessColdStartToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_HeadlessColdStartWithPng(benchmark::State& state) {
  for (auto _ : state) run_once(state, "--dump-png", "/tmp/korvex-bench-start.png");
}
BENCHMARK(BM_HeadlessColdStartWithPng)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
