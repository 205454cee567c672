// Start-up with a full schedule: 1500 schedule records and an event file with every table full,
// to the first complete frame. Two figures: the whole headless process (exec to its first key
// wait, no dump), and the day start plus the header drawing inside one process.
// Target: under 10 ms to the first complete frame.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "features/context.h"
#include "features/header/header.h"
#include "features/main_screen/day_cycle.h"
#include "features/main_screen/main_screen.h"
#include "host/null_host.h"
#include "screen/panels.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kToday = "2024/05/06";

// A data directory with the demo configuration, 1500 records around today and a full event file.
fs::path make_data_directory() {
  char templ[] = "/tmp/korvex-bench-start-XXXXXX";
  fs::path dir = mkdtemp(templ);
  fs::copy_file(fs::path(KORVEX_SOURCE_DIR) / "demo" / "KV_DATA.DAT", dir / "KV_DATA.DAT");
  fs::copy_file(fs::path(KORVEX_SOURCE_DIR) / "demo" / "KV_MAXIM.DAT", dir / "KV_MAXIM.DAT");
  std::ofstream s(dir / "KV_SCHED.DAT", std::ios::binary);
  s << "*** schedule ***\n\n";
  for (int i = 0; i < 1500; ++i) {
    const int month = 5 + i / 300, day = 1 + (i / 10) % 28;
    char line[96];
    std::snprintf(line, sizeof line, "2024/%02d/%02d %02d:%02d Record number %04d of the bench file\n", month,
                  day, 8 + i % 10, (i * 7) % 60, i);
    s << line;
  }
  std::ofstream e(dir / "KV_EVENT.DAT", std::ios::binary);
  for (int i = 0; i < 70; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "H %02d/%02d[%d]\n", 1 + i % 12, 1 + i % 28, i % 8);
    e << line;
  }
  const char* days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (int i = 0; i < 20; ++i) e << "H " << days[i % 7] << "-" << (1 + i % 5) << "[A]\n";
  e << "<*    12:00 every day\n<*    $event text of the day\n<Mon> 09:30 every Monday\n";
  for (int i = 0; i < 400; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%02d/%02d dated event %d\n", 1 + i % 12, 1 + i % 28, i);
    e << line;
  }
  return dir;
}

void BM_HeadlessStartWithFullScheduleToFirstFrame(benchmark::State& state) {
  const fs::path dir = make_data_directory();
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(100);
      execl(KORVEX_BINARY, KORVEX_BINARY, "--headless", "--clock", "2024-05-06 10:00:00", "--keys", "",
            static_cast<char*>(nullptr));
      _exit(101);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 3)
      state.SkipWithError("korvex did not reach its first key wait");
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_HeadlessStartWithFullScheduleToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The day start (both files read, lists and holiday tables built, colours and maxim) and the
// whole screen drawn, in process.
void BM_StartOfDayAndScreen(benchmark::State& state) {
  const fs::path dir = make_data_directory();
  auto machine = std::make_unique<Machine>();
  NullHost host;
  auto ctx = std::make_unique<Context>(*machine, host);
  machine->clock.is_virtual = true;
  parse_clock_text("2024-05-06 10:00:00", &machine->clock.virtual_us);
  dos_load_drives(machine->dos, dir.string());
  ctx->process.data_directory = (host_to_dos_path(machine->dos, dir.string()) + "\\").c_str();
  for (auto _ : state) {
    start_of_day(*ctx);
    draw_screen_background(*ctx);
    draw_main_screen(*ctx);
    ctx->header.clock_drawn = false;
    run_idle_tick(*ctx, TickMode::poll);
    benchmark::DoNotOptimize(machine->text.generation);
  }
  if (std::string(ctx->today.today_key.c_str()) != kToday) state.SkipWithError("wrong day");
  if (ctx->days.today.count != 12) state.SkipWithError("today's list is not full");
  fs::remove_all(dir);
}
BENCHMARK(BM_StartOfDayAndScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
