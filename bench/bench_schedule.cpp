// Loading, sorting and saving a full schedule table of 1500 records (the schedule editor's
// round trip on every f5).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "data/schedule_files.h"
#include "features/context.h"
#include "host/null_host.h"

namespace {

// Owns a temporary data directory and a context that points at it. The context keeps references to
// the machine and the host, so both are declared before it and outlive it.
struct Fixture {
  std::unique_ptr<Machine> machine = std::make_unique<Machine>();
  NullHost host;
  Context ctx{*machine, host};
  std::filesystem::path dir;
  std::string file;  // 1500 records in random order, 100 of them before today

  Fixture() {
    // mkdtemp overwrites the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    char templ[] = "/tmp/korvex-bench-XXXXXX";
    dir = mkdtemp(templ);
    dos_load_drives(machine->dos, dir.string());
    ctx.process.data_directory = (host_to_dos_path(machine->dos, dir.string()) + "\\").c_str();
    ctx.today.today_key = "1992/05/03";
    // The fixed seed repeats the same number sequence in each fixture, so runs of one build work
    // on the same records.
    std::mt19937 random(7);
    file = "* schedule\n\n";
    char line[80];
    for (int i = 0; i < 1500; ++i) {
      // The first 100 records get 1991, a year before the one in today_key; the others get 1992,
      // 1993 or 1994 from a remainder of 0, 1 or 2.
      const int year = i < 100 ? 1991 : 1992 + static_cast<int>(random() % 3);
      std::snprintf(line, sizeof line, "%04d/%02d/%02d %02d:%02d \x97\x5c\x92\xe8 item number %d**\n", year,
                    static_cast<int>(random() % 12 + 1), static_cast<int>(random() % 28 + 1),
                    static_cast<int>(random() % 24), static_cast<int>(random() % 60), i);
      file += line;
    }
  }
  ~Fixture() {
    // With an error code remove_all reports a failure instead of throwing, as an exception leaving
    // a destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // The temporary stream is closed at the end of the statement, so the whole file is written
  // before a load that follows.
  void write_schedule() const { std::ofstream(dir / "KV_SCHED.DAT", std::ios::binary) << file; }
};

void BM_LoadScheduleRecords(benchmark::State& state) {
  Fixture f;
  f.write_schedule();
  for (auto _ : state) {
    load_schedule_records(f.ctx);
    benchmark::DoNotOptimize(f.ctx.schedule.table.lines.data());
  }
}
BENCHMARK(BM_LoadScheduleRecords)->Unit(benchmark::kMillisecond);

void BM_SortScheduleRecords(benchmark::State& state) {
  Fixture f;
  f.write_schedule();
  load_schedule_records(f.ctx);
  const ScheduleTable unsorted = f.ctx.schedule.table;
  for (auto _ : state) {
    // The sort works in place, so each round needs a fresh unsorted copy; the pause keeps the
    // copying out of the figure.
    state.PauseTiming();
    ScheduleTable t = unsorted;
    state.ResumeTiming();
    sort_schedule_records(t, t.count());
    benchmark::DoNotOptimize(t.lines.data());
  }
}
BENCHMARK(BM_SortScheduleRecords)->Unit(benchmark::kMillisecond);

// The editor's whole f5: load, sort, save (archiving 100 old records, writing 1400).
void BM_LoadSortSave(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    f.write_schedule();
    // Starts each round without an archive, so it cannot grow from round to round; remove also
    // accepts a file that does not exist.
    std::filesystem::remove(f.dir / "KV_SCHED.OLD");
    state.ResumeTiming();
    load_schedule_records(f.ctx);
    ScheduleTable& t = f.ctx.schedule.table;
    sort_schedule_records(t, t.count());
    if (!save_schedule_records(f.ctx, t, t.count())) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_LoadSortSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
