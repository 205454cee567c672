// Repainting the main screen's panels on the emulated machine (done on every window close).
#include <benchmark/benchmark.h>

#include <memory>

#include "screen/panels.h"
#include "screen/text_screen.h"
#include "startup/context.h"

namespace {

class NullHost : public Host {
 public:
  void wait_for_input(Machine&) override {}
  void sleep_until(Machine&, int64_t) override {}
  void present(Machine&) override {}
  int run_child(Machine&, const std::string&, const std::string&) override { return 0; }
  void passthrough(const char*, std::size_t) override {}
  [[noreturn]] void exit_process(Machine&, int) override { std::abort(); }
};

void BM_DrawScreenBackground(benchmark::State& state) {
  auto machine = std::make_unique<Machine>();
  NullHost host;
  Context ctx(*machine, host);
  for (auto _ : state) {
    draw_screen_background(ctx);
    benchmark::DoNotOptimize(machine->graphics.pixel.data());
  }
}
BENCHMARK(BM_DrawScreenBackground)->Unit(benchmark::kMicrosecond);

void BM_PutTextRow(benchmark::State& state) {
  auto machine = std::make_unique<Machine>();
  NullHost host;
  Context ctx(*machine, host);
  for (auto _ : state) {
    put_text(ctx, 1, 12, 13,
             "\x82\x50\x82\x51:\x82\x53\x82\x54 header clock text with kanji \x8a\xbf\x8e\x9a");
    benchmark::DoNotOptimize(machine->text.code.data());
  }
}
BENCHMARK(BM_PutTextRow);

}  // namespace

BENCHMARK_MAIN();
