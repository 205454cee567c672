#include "features/header/header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/context.h"
#include "features/main_screen/alarms.h"
#include "features/main_screen/day_cycle.h"
#include "screen/panels.h"
#include "screen/text_screen.h"
#include "support/screen_reading.h"
#include "support/test_host.h"

namespace {

// The context is built from machine and host, so both must stay declared before it: members are
// constructed in that order.
struct HeaderFixture : ::testing::Test {
  Machine machine;
  TestHost host;
  Context ctx{machine, host};

  // Sets an absolute time and leaves the header state alone, so the next tick sees a jump from the
  // last drawn time. ASSERT_TRUE needs a void function, and a failure leaves this helper, not the
  // calling test.
  void at(const char* when) {
    int64_t us = 0;
    ASSERT_TRUE(parse_clock_text(when, &us));
    set_test_clock(machine, us);
  }
  // Row 7 columns 4-11 read back as text: a half-width two-byte glyph (cell low byte 09h)
  // shows as its ASCII character, a single-byte cell as itself.
  std::string clock_row() const {
    std::string s;
    for (int c = 4; c <= 11; ++c) {
      uint16_t code = machine.text.code[TextVram::index(c, 7)];
      // Both forms read alike: 0x3109 and 0x0031 each give '1'. A test that cares about the glyph
      // form has to look at the cell code itself.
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
    ctx.header = HeaderState{};
    run_idle_tick(ctx, TickMode::poll);
    EXPECT_EQ(clock_row(), c.shown) << c.when;
  }
}

TEST_F(HeaderFixture, TwentyFourHourClockWritesTheSecondsEverySecond) {
  ctx.model.settings.clock_12h = false;
  ctx.model.settings.clock_seconds = false;
  at("2026-05-03 13:07:58");
  run_idle_tick(ctx, TickMode::poll);
  EXPECT_EQ(clock_row(), "13:07:58");
  machine.clock.virtual_us += 1000000;
  run_idle_tick(ctx, TickMode::poll);
  EXPECT_EQ(clock_row(), "13:07:59");
  // Mode 2 runs the tick but leaves the once-a-second redraw out.
  machine.clock.virtual_us += 1000000;
  run_idle_tick(ctx, TickMode::stop_alarm);
  EXPECT_EQ(clock_row(), "13:07:59");
}

TEST_F(HeaderFixture, IdleTicksWithinTheSameSecondWriteNothing) {
  ctx.model.settings.clock_12h = false;
  ctx.model.settings.clock_seconds = true;
  at("2026-05-03 13:07:58");
  run_idle_tick(ctx, TickMode::poll);
  const uint64_t text = machine.text.generation, graphics = machine.graphics.generation;
  for (int i = 0; i < 40; ++i) {
    machine.clock.virtual_us += kRetraceMicros;
    if (clock_now(machine.clock).second != 58) break;
    run_idle_tick(ctx, TickMode::poll);
  }
  EXPECT_EQ(machine.text.generation, text);
  EXPECT_EQ(machine.graphics.generation, graphics);
}

TEST_F(HeaderFixture, HandsAreDrawnAndTheOldOnesErasedWhenTheMinuteChanges) {
  ctx.model.settings.clock_seconds = false;
  at("2026-05-03 03:00:00");
  run_idle_tick(ctx, TickMode::poll);
  const HandPoint long0 = clock_hand_end(0, 0), short15 = clock_hand_end(15, 1);
  EXPECT_EQ(machine.graphics.at(long0.x, long0.y), 12);
  EXPECT_EQ(machine.graphics.at(short15.x, short15.y), 12);
  // A minute later the long hand has moved on and its old end point is the clock panel colour.
  machine.clock.virtual_us += 60 * 1000000LL;
  run_idle_tick(ctx, TickMode::poll);  // a jump: the whole clock panel is redrawn
  machine.clock.virtual_us += 1000000;
  run_idle_tick(ctx, TickMode::poll);
  const HandPoint long1 = clock_hand_end(1, 0);
  EXPECT_EQ(machine.graphics.at(long1.x, long1.y), 12);
  EXPECT_EQ(machine.graphics.at(long0.x, long0.y), 14);
}

TEST_F(HeaderFixture, SecondHandMovesEverySecondWithTheSecondsSetting) {
  ctx.model.settings.clock_seconds = true;
  at("2026-05-03 03:00:20");
  run_idle_tick(ctx, TickMode::poll);
  const HandPoint at20 = clock_hand_end(20, 0), at21 = clock_hand_end(21, 0);
  EXPECT_EQ(machine.graphics.at(at20.x, at20.y), 13);
  machine.clock.virtual_us += 1000000;
  run_idle_tick(ctx, TickMode::poll);
  EXPECT_EQ(machine.graphics.at(at21.x, at21.y), 13);
  EXPECT_EQ(machine.graphics.at(at20.x, at20.y), 14);
}

TEST_F(HeaderFixture, HourlySignalSoundsFromTheFullHourUntilSecondOne) {
  ctx.model.settings.time_signal = true;
  at("2026-05-03 10:59:57");
  const uint64_t starts = machine.beeper.starts;
  run_idle_tick(ctx, TickMode::poll);  // a short beep at 59:57 ...
  EXPECT_EQ(machine.beeper.starts, starts + 1);
  EXPECT_FALSE(machine.beeper.on);
  at("2026-05-03 11:00:00");
  run_idle_tick(ctx, TickMode::poll);  // ... the tone switched on at the full hour ...
  EXPECT_TRUE(machine.beeper.on);
  EXPECT_EQ(machine.beeper.frequency_hz, 840);
  machine.clock.virtual_us += kRetraceMicros;
  run_idle_tick(ctx, TickMode::poll);  // ... stays on through second 0 ...
  EXPECT_TRUE(machine.beeper.on);
  at("2026-05-03 11:00:01");
  run_idle_tick(ctx, TickMode::poll);  // ... and stops at the first tick of second 1.
  EXPECT_FALSE(machine.beeper.on);
  EXPECT_EQ(machine.beeper.frequency_hz, 2000);
  // Without SIGNAL the full hour is silent.
  ctx.model.settings.time_signal = false;
  at("2026-05-03 12:00:00");
  run_idle_tick(ctx, TickMode::poll);
  EXPECT_FALSE(machine.beeper.on);
}

TEST_F(HeaderFixture, SystemInformationShowsDosProcessorAndMemory) {
  // Leaves 500,000 bytes free. The figure divides by 1000; with 1024 it would be 488 + 168 = 656.
  machine.heap.limit = 600000;
  machine.heap.used = 100000;
  show_system_info(ctx);
  EXPECT_EQ(screen_cells(machine.text, 5, 15, 6), "MS-DOS");
  EXPECT_EQ(screen_cells(machine.text, 6, 16, 4), "5.00");
  EXPECT_EQ(screen_cells(machine.text, 5, 17, 3), "CPU");
  EXPECT_EQ(screen_cells(machine.text, 6, 18, 5), "80486");  // half-width two-byte letters
  // The text comparison above cannot tell the two glyph forms apart, so the low byte is checked as
  // well.
  EXPECT_EQ(machine.text.code[TextVram::index(6, 18)] & 0xFF, 0x09);
  EXPECT_EQ(screen_cells(machine.text, 6, 20, 5), "640Kb");
  EXPECT_EQ(screen_cells(machine.text, 6, 21, 5), "668Kb");  // 500 000 / 1000 + 168
}

TEST_F(HeaderFixture, BoxTextRunsTopToBottomAndRightToLeft) {
  std::string text;
  // Shift-JIS codes 0x8260 to 0x8268. With seven characters to a column, character i (from 0) goes
  // to row 15 + i % 7 and screen column 10 - 2 * (i / 7): i = 8 lands in row 16, column 8.
  for (int i = 0; i < 9; ++i) text += "\x82" + std::string(1, static_cast<char>(0x60 + i));  // Ａ..Ｉ
  ctx.side.maxim = text.c_str();
  show_box_text(ctx, 0);
  const TextVram& t = machine.text;
  EXPECT_EQ(t.code[TextVram::index(10, 15)], sjis_cell_code(0x82, 0x60));  // 1st: column 9, row 1
  EXPECT_EQ(t.code[TextVram::index(10, 21)], sjis_cell_code(0x82, 0x66));  // 7th: column 9, row 7
  EXPECT_EQ(t.code[TextVram::index(8, 15)], sjis_cell_code(0x82, 0x67));   // 8th: column 7, row 1
  EXPECT_EQ(t.code[TextVram::index(8, 16)], sjis_cell_code(0x82, 0x68));
  EXPECT_EQ(t.code[TextVram::index(8, 17)], 0x20);
}

TEST_F(HeaderFixture, InEnglishBoxTextRunsAcrossBrokenAtBlanks) {
  ctx.language = Language::english;
  // "extraordinary" is longer than a row and is cut; 漢 would take the eighth and a ninth cell
  // after "abcdefg", so it is not split but left for a row the box does not have.
  ctx.side.maxim = "Look over the day's plan extraordinary abcdefg\x8a\xbf";
  show_box_text(ctx, 0);
  const char* rows[] = {"Look    ", "over the", "day's   ", "plan    ", "extraord", "inary   ", "abcdefg "};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(screen_cells(machine.text, 4, 15 + r, 8), rows[r]) << "row " << r + 1;
  // Nothing past the seventh row: the rest does not show.
  EXPECT_EQ(screen_cells(machine.text, 4, 22, 8), "        ");
}

TEST_F(HeaderFixture, DateBlockInJapaneseAndEnglish) {
  at("2026-05-03 10:00:00");
  // Must come before the drawing: it sets the current day in the context.
  start_of_day(ctx);
  draw_date_block(ctx);
  EXPECT_EQ(screen_cells(machine.text, 5, 2, 4), "2026");
  EXPECT_EQ(screen_cells(machine.text, 4, 4, 2), " 5");  // no leading zero
  EXPECT_EQ(screen_cells(machine.text, 8, 4, 2), " 3");
  EXPECT_EQ(machine.text.code[TextVram::index(5, 5)], sjis_cell_code(0x93, 0xFA));  // 日(曜日)
  ctx.model.settings.english = {false, false, false, true, true, true};
  draw_date_block(ctx);
  EXPECT_EQ(screen_cells(machine.text, 6, 2, 5), "2026 ");
  EXPECT_EQ(screen_cells(machine.text, 5, 4, 7), "May. 3 ");
  // Half-width two-byte letters have lead byte 0x85 and the ASCII code plus 0x1F as trail byte:
  // 'M' is 0x4D, giving 0x6C.
  EXPECT_EQ(machine.text.code[TextVram::index(5, 4)], sjis_cell_code(0x85, 'M' + 0x1F));
  // The full-width first letter fills columns 6 and 7, which is why the rest of the name starts at
  // 8.
  EXPECT_EQ(machine.text.code[TextVram::index(6, 5)], sjis_cell_code(0x82, 0x72));  // Ｓun
  EXPECT_EQ(screen_cells(machine.text, 8, 5, 2), "un");
}

TEST_F(HeaderFixture, ChangeOfDayWaitsUntilNoWindowCoversTheScreen) {
  at("2026-05-03 23:59:59");
  start_of_day(ctx);
  run_idle_tick(ctx, TickMode::poll);
  ctx.screen.main_screen_clear = 0;
  machine.clock.virtual_us += 1000000;
  EXPECT_FALSE(run_idle_tick(ctx, TickMode::poll));
  EXPECT_EQ(ctx.today.day, 3);
  ctx.screen.main_screen_clear = 1;
  machine.clock.virtual_us += kRetraceMicros;
  EXPECT_TRUE(run_idle_tick(ctx, TickMode::poll));
  EXPECT_EQ(ctx.today.day, 4);
  EXPECT_STREQ(ctx.today.today_key.c_str(), "2026/05/04");
  EXPECT_EQ(ctx.today.weekday, 1);
  EXPECT_FALSE(run_idle_tick(ctx, TickMode::poll));
}

// A program reference of today's list runs once in its minute: the menu that kv starts again
// within that minute (its launch ended the last run) is told the minute and does not run it a
// second time, and passes the minute on; the next minute's reference runs.
TEST_F(HeaderFixture, AProgramReferenceRunsOnceInItsMinuteAlsoAcrossRestarts) {
  const auto record = [](Context& c, const char* text) { static_cast<TestHost&>(c.host).children.push_back(text); };
  const auto add = [](Context& c, const char* time, const char* text) {
    DayList& list = c.days.today;
    list.items[list.count].time.assign(time);
    list.items[list.count].text.assign(text);
    ++list.count;
  };
  ctx.today.today_key.assign("2026/05/03");
  add(ctx, "10:00", "[1-8]");
  add(ctx, "10:01", "[1-7]");
  ctx.run_reference = record;
  at("2026-05-03 10:00:00");
  run_idle_tick(ctx, TickMode::poll);
  run_idle_tick(ctx, TickMode::poll);
  EXPECT_EQ(host.children, std::vector<std::string>{"[1-8]"});
  EXPECT_EQ(machine.handed.reference_minute, "2026/05/03 10:00");

  Machine again;
  TestHost again_host;
  Context next{again, again_host};
  next.today.today_key.assign("2026/05/03");
  add(next, "10:00", "[1-8]");
  add(next, "10:01", "[1-7]");
  next.run_reference = record;
  next.header.reference_run_minute.assign(machine.handed.reference_minute.c_str());
  set_test_clock(again, machine.clock.virtual_us + 400000);
  run_idle_tick(next, TickMode::poll);
  EXPECT_TRUE(again_host.children.empty()) << again_host.children.front();
  for (const char* when : {"2026-05-03 10:00:30", "2026-05-03 10:01:00"}) {
    int64_t us = 0;
    ASSERT_TRUE(parse_clock_text(when, &us));
    set_test_clock(again, us);
    run_idle_tick(next, TickMode::poll);
  }
  EXPECT_EQ(again_host.children, std::vector<std::string>{"[1-7]"});
}

// A host whose one key comes once the clock has reached key_at_us: the user answers the pause
// after a program late.
struct LateKeyHost : TestHost {
  int64_t key_at_us = 0;
  bool given = false;
  void wait_for_input(Machine& m) override {
    if (!given && m.clock.virtual_us >= key_at_us) {
      given = true;
      m.keys.push(' ');
      return;
    }
    TestHost::wait_for_input(m);
  }
};

struct PauseAlarms : ::testing::Test {
  Machine machine;
  LateKeyHost host;
  Context ctx{machine, host};
  int64_t time(const char* when) {
    int64_t us = 0;
    EXPECT_TRUE(parse_clock_text(when, &us));
    return us;
  }
  void add_item(const char* at, const char* text) {
    DayList& list = ctx.days.today;
    list.items[list.count].time.assign(at);
    list.items[list.count].text.assign(text);
    ++list.count;
  }
  // The pause from `from` until the key at `key`; the beeps it made.
  uint64_t pause(const char* from, const char* key) {
    set_test_clock(machine, time(from));
    host.key_at_us = time(key);
    host.given = false;
    host.passthrough_bytes.clear();
    const uint64_t before = machine.beeper.starts;
    wait_key_after_program(ctx);
    return machine.beeper.starts - before;
  }
};

// An alarm whose minute falls in the pause after a program sounds at its minute, with its item
// under the pause's note, and the menu that comes back in that minute does not sound it again.
TEST_F(PauseAlarms, AnAlarmInThePauseSoundsAtItsMinuteOnce) {
  ctx.today.today_key.assign("2026/05/03");
  add_item("09:00", "earlier*");
  add_item("10:00", "stand-up*");
  add_item("10:01", "no alarm mark");
  add_item("10:02", "review*");
  // 09:59:50 to 10:03:10: 10:00 and 10:02 sound, each once (20 beeps: ten of two tones).
  EXPECT_EQ(pause("2026-05-03 09:59:50", "2026-05-03 10:03:10"), 40u);
  EXPECT_EQ(host.passthrough_bytes, "\n10:00 stand-up\n10:02 review");
  EXPECT_GE(machine.clock.virtual_us, time("2026-05-03 10:03:10"));
  // The menu's own tick in the minute of the last one sounds nothing.
  set_test_clock(machine, time("2026-05-03 10:02:00"));
  const uint64_t before = machine.beeper.starts;
  run_idle_tick(ctx, TickMode::poll);
  EXPECT_EQ(machine.beeper.starts, before);
  EXPECT_FALSE(ctx.header.alarm_active);
  // A pause within one minute sounds nothing.
  EXPECT_EQ(pause("2026-05-03 10:03:01", "2026-05-03 10:03:50"), 0u);
  EXPECT_EQ(host.passthrough_bytes, "");
}

}  // namespace
