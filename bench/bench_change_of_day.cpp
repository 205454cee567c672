// The file work of the change of day: the past records of a full schedule move to the archive,
// then the day lists are read again. Run with no archive and with a 50 MB KV_SCHED.OLD, without
// and with a mirror directory.
// Target: the 50 MB archive costs at most twice what no archive costs (the moved records are
// appended; the archive is never copied).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "features/context.h"
#include "data/schedule_files.h"
#include "features/scheduler/archive.h"
#include "host/null_host.h"

namespace fs = std::filesystem;

namespace {

struct Fixture {
  std::unique_ptr<Machine> machine = std::make_unique<Machine>();
  NullHost host;
  Context ctx{*machine, host};
  fs::path dir;
  std::string schedule;  // 1500 records, 20 of them from yesterday

  Fixture() {
    char templ[] = "/tmp/korvex-bench-day-XXXXXX";
    dir = mkdtemp(templ);
    dos_load_drives(machine->dos, dir.string());
    ctx.process.data_directory = (host_to_dos_path(machine->dos, dir.string()) + "\\").c_str();
    ctx.today.today_key = "2024/05/06";
    schedule = "*** schedule ***\n\n";
    char line[96];
    for (int i = 0; i < 1500; ++i) {
      const int day = i < 20 ? 5 : 6 + i % 20;
      std::snprintf(line, sizeof line, "2024/05/%02d %02d:%02d Record number %04d of the bench file\n", day,
                    8 + i % 10, (i * 7) % 60, i);
      schedule += line;
    }
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // An archive of plain lines of about megabytes MB.
  void write_archive(int megabytes) const {
    std::ofstream out(dir / "KV_SCHED.OLD", std::ios::binary);
    char line[96];
    const std::size_t bytes = static_cast<std::size_t>(megabytes) << 20;
    for (std::size_t written = 0, i = 0; written < bytes; ++i) {
      const int n = std::snprintf(
          line, sizeof line, "20%02d/%02d/%02d 10:00 An archived record, number %zu\n",
          static_cast<int>(i % 24), static_cast<int>(1 + i % 12), static_cast<int>(1 + i % 28), i);
      out.write(line, n);
      written += static_cast<std::size_t>(n);
    }
  }
};

// The change of day with no archive or one of megabytes MB; with a mirror directory (DAT_PATH)
// that holds a copy of the archive, when mirrored.
void change_of_day(benchmark::State& state, bool mirrored) {
  Fixture f;
  const int megabytes = static_cast<int>(state.range(0));
  if (megabytes > 0) f.write_archive(megabytes);
  const fs::path archive = f.dir / "KV_SCHED.OLD";
  const fs::path copy = f.dir / "mirror" / "KV_SCHED.OLD";
  if (mirrored) {
    fs::create_directory(f.dir / "mirror");
    if (megabytes > 0) fs::copy_file(archive, copy);
    const std::string mirror = host_to_dos_path(f.machine->dos, (f.dir / "mirror").string());
    f.ctx.model.settings.mirror_directory = mirror.c_str();
    if (f.ctx.model.settings.mirror_directory.size() != mirror.size()) state.SkipWithError("path too long");
  }
  const uintmax_t archive_size = megabytes > 0 ? fs::file_size(archive) : 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(f.dir / "KV_SCHED.DAT", std::ios::binary) << f.schedule;
    for (const fs::path& p : {archive, copy}) {
      if (megabytes > 0 && fs::exists(p)) {
        fs::resize_file(p, archive_size);
      } else {
        fs::remove(p);
      }
    }
    state.ResumeTiming();
    archive_old_schedule(f.ctx);
    load_day_lists(f.ctx);
  }
  if (f.ctx.days.today.count == 0 || fs::file_size(archive) <= archive_size ||
      (mirrored && fs::file_size(copy) != fs::file_size(archive)))
    state.SkipWithError("the past records did not move");
  state.counters["archive_MB"] = megabytes;
}

void BM_ChangeOfDayArchive(benchmark::State& state) { change_of_day(state, false); }
BENCHMARK(BM_ChangeOfDayArchive)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_ChangeOfDayArchiveMirrored(benchmark::State& state) { change_of_day(state, true); }
BENCHMARK(BM_ChangeOfDayArchiveMirrored)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
