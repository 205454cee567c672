#include "features/system_info/cpu_speed.h"

#include <chrono>
#include <cstdio>

#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/screen_context.h"
#include "screen/text_screen.h"

void cpu_speed_text(long counter, char* out, int size, Language language) {
  const long q = counter / 118000;
  const long f = static_cast<long>(static_cast<long long>(counter) * 100 / 118000) - q * 100;
  char text[64];
  const ScreenText& format = "%ld.%02ld倍"_tr;
  std::snprintf(text, sizeof text, language == Language::english ? format.english : format.japanese, q, f);
  std::snprintf(out, size, "%s", text);
}

namespace {

// The counting loop of the speed test: a counter in memory incremented while a flag in memory
// stays set, the same work per pass as on the reference machine, where 118000 passes fill half
// a second. The host clock is looked at only every 4096 passes so that it does not swamp the count.
long count_half_second() {
  volatile long counter = 1;
  volatile bool busy = true;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (busy) {
    for (int i = 0; i < 4096 && busy; ++i) counter = counter + 1;
    if (std::chrono::steady_clock::now() >= end) busy = false;
  }
  return counter;
}

}  // namespace

void measure_cpu_speed(ScreenContext& ctx) {
  open_window(ctx, 14, 10, 48, 13);
  const auto& role = ctx.side.colours.role;
  put_text_in_window(ctx, 11, 1, role[8], "ＣＰＵ Ｓpeed"_sjis);
  set_text_colour(ctx, role[1], 0);
  move_cursor(ctx, 7, 3);
  // "80286" in the single-cell digit glyphs, then " (10M) 比".
  write_at_cursor(ctx, "\x85\x57\x85\x4f\x85\x51\x85\x57\x85\x55");
  write_at_cursor(ctx, tr(ctx, " (10M) 比"_tr));
  ctx.host.present(ctx.machine);
  const int64_t start = clock_now_us(ctx.machine.clock);
  const long counter = count_half_second();
  wait_until(ctx, start + 500000);  // half a second of the machine clock
  char ratio[64];
  cpu_speed_text(counter, ratio, sizeof ratio, ctx.language);
  set_text_colour(ctx, role[1], 0);
  move_cursor(ctx, 24, 3);
  write_at_cursor(ctx, ratio);
  wait_key(ctx, true);
  close_window(ctx, 14, 10, 48, 13);
}

int detect_cpu_type() { return 9; }
