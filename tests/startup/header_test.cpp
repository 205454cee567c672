/*
 * Checks the header clock by setting a virtual time, running clock_tick and reading the characters
 * back from text VRAM. Settings and header state live in ctx, the time and the screen in machine.
 * Each test calls at() before its first tick, because that call also switches the machine to the
 * virtual clock.
 */
#include "startup/header.h"

#include <gtest/gtest.h>

#include <string>

#include "startup/context.h"
#include "support/test_host.h"

namespace {

struct HeaderFixture : ::testing::Test {
  Machine machine;
  TestHost host;
  Context ctx{machine, host};

  void at(const char* when) {
    int64_t us = 0;
    // A failed ASSERT here leaves only at(); the calling test carries on with the clock unset.
    ASSERT_TRUE(parse_clock_text(when, &us));
    set_test_clock(machine, us);
  }
  // Row 7 columns 4-11 read back as text: a half-width two-byte glyph (cell low byte 09h)
  // shows as its ASCII character, a single-byte cell as itself.
  std::string clock_row() const {
    std::string s;
    for (int c = 4; c <= 11; ++c) {
      uint16_t code = machine.text.code[TextVram::index(c, 7)];
      s += (code & 0xFF) == 0x09 ? static_cast<char>(code >> 8) : static_cast<char>(code & 0xFF);
    }
    return s;
  }
};

TEST_F(HeaderFixture, TwelveHourClockShowsNoonAsZeroAndMidnightAsTwelve) {
  ctx.model.settings.clock_12h = true;
  ctx.model.settings.clock_seconds = false;
  const struct {
    const char* when;
    const char* shown;
  } cases[] = {{"2026-05-03 12:30:00", "00:30 PM"},
               {"2026-05-03 00:10:00", "12:10 AM"},
               {"2026-05-03 23:59:00", "11:59 PM"},
               {"2026-05-03 11:05:00", "11:05 AM"}};
  for (const auto& c : cases) {
    at(c.when);
    // A fresh state keeps what an earlier case left in the header from affecting this one.
    ctx.header = HeaderState{};
    clock_tick(ctx, 0);
    EXPECT_EQ(clock_row(), c.shown) << c.when;
  }
}

TEST_F(HeaderFixture, TwentyFourHourClockWritesTheSecondsEverySecond) {
  ctx.model.settings.clock_12h = false;
  // Seconds are expected on screen even with this setting off.
  ctx.model.settings.clock_seconds = false;
  at("2026-05-03 13:07:58");
  clock_tick(ctx, 0);
  EXPECT_EQ(clock_row(), "13:07:58");
  machine.clock.virtual_us += 1000000;
  clock_tick(ctx, 0);
  EXPECT_EQ(clock_row(), "13:07:59");
  // Mode 2 runs the tick but leaves the once-a-second redraw out.
  machine.clock.virtual_us += 1000000;
  clock_tick(ctx, 2);
  EXPECT_EQ(clock_row(), "13:07:59");
}

TEST_F(HeaderFixture, IdleTicksWithinTheSameSecondWriteNothing) {
  ctx.model.settings.clock_12h = false;
  ctx.model.settings.clock_seconds = true;
  at("2026-05-03 13:07:58");
  clock_tick(ctx, 0);
  const uint64_t text = machine.text.generation, graphics = machine.graphics.generation;
  for (int i = 0; i < 40; ++i) {
    machine.clock.virtual_us += kRetraceMicros;
    // Leaves before the tick once the second turns to 59, since a redraw would then be due and
    // would spoil the comparison of the generations.
    if (clock_now(machine.clock).second != 58) break;
    clock_tick(ctx, 0);
  }
  EXPECT_EQ(machine.text.generation, text);
  EXPECT_EQ(machine.graphics.generation, graphics);
}

}  // namespace
