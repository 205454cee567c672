// Repainting the main screen's panels on the emulated machine (done on every window close).
#include <benchmark/benchmark.h>

#include <memory>

#include "features/context.h"
#include "host/null_host.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

// The same context is painted over and over, so from the second round on the drawing goes over a
// screen that is already painted.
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
    // A hex escape swallows every hex digit that follows it, so the colon and the blanks after the
    // escapes also end them; a letter from a to f there would change the byte.
    put_text(ctx, 1, 12, 13,
             "\x82\x50\x82\x51:\x82\x53\x82\x54 header clock text with kanji \x8a\xbf\x8e\x9a");
    benchmark::DoNotOptimize(machine->text.code.data());
  }
}
BENCHMARK(BM_PutTextRow);

}  // namespace

BENCHMARK_MAIN();
