/*
 * Checks the small helpers around the main screens: schedule sorting and its banner, the processor
 * speed display, the beep, the digit glyphs and the screen saver's timeout table. Time comes from
 * the machine's virtual clock, so durations are compared in microseconds of that clock. Sorting,
 * the speed text and the timeout table are plain functions checked by their results; the rest act
 * on a machine and are judged by its text cells, beeper and clock.
 */
#include <cstring>
#include <string>
#include <vector>

#include "data/schedule_sort.h"
#include "features/saver/screen_saver.h"
#include "features/system_info/cpu_speed.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/sort_banner.h"
#include "screen/text_screen.h"
#include "screen_fixture.h"

using UtilitiesTest = ScreenTest;

TEST_F(UtilitiesTest, SortOrdersByTheFirstSixteenBytes) {
  char a[] = "2024/05/01 10:00 later";
  char b[] = "2024/04/30 23:59 earlier";
  char c[] = "2024/05/01 09:00 middle";
  char* lines[] = {a, b, c};
  sort_schedule_lines(3, lines);
  // These compare addresses, not text: the sort reorders the pointers and leaves the lines where
  // they are. The key "2024/05/01 10:00" is exactly 16 bytes, so the words after it play no part.
  EXPECT_EQ(lines[0], b);
  EXPECT_EQ(lines[1], c);
  EXPECT_EQ(lines[2], a);
}

TEST_F(UtilitiesTest, SortKeepsTheEarlierOfEqualKeysFirst) {
  char first[] = "2024/05/01 10:00 first";
  char second[] = "2024/05/01 10:00 second";
  char later[] = "2024/06/01 10:00 x";
  // Simply exchanging the first and last entries would put the dates in order but leave second
  // ahead of first; this input catches that.
  char* lines[] = {later, first, second};
  sort_schedule_lines(3, lines);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1], second);
  EXPECT_EQ(lines[2], later);
}

TEST_F(UtilitiesTest, SortOfOneLineChangesNothingAndPutsTheScreenBack) {
  // This text lies under the banner, so it survives only if opening saves it and closing writes it
  // back, in both rounds.
  put_text(ctx, 27, 2, 7, "under the strip");
  char only[] = "2024/05/01 10:00 x";
  char* lines[] = {only};
  for (int count : {1, 0}) {
    open_sort_banner(ctx);
    sort_schedule_lines(count, lines, [this](int pass) { show_sort_pass(ctx, pass); });
    close_sort_banner(ctx);
  }
  EXPECT_EQ(lines[0], only);
  EXPECT_EQ(row_text(27, 2, 15), "under the strip");
  EXPECT_FALSE(ctx.screen.message_open);
}

TEST(CpuSpeed, RatioToTheReferenceCount) {
  struct Case {
    long counter;
    // The ratio is counter / 118000, cut after two decimals and not rounded: 117999 gives 0.99,
    // not 1.00.
    const char* text;
  } cases[] = {{118000, "1.00\x94{"},
               {295000, "2.50\x94{"},
               {1, "0.00\x94{"},
               {117999, "0.99\x94{"},
               {400000000, "3389.83\x94{"}};
  for (const Case& c : cases) {
    char out[32];
    cpu_speed_text(c.counter, out, sizeof out);
    EXPECT_STREQ(out, c.text) << c.counter;
  }
}

TEST_F(UtilitiesTest, SpeedScreenCountsHalfASecondAndWaitsForAKey) {
  host.type("x");
  const int64_t start = machine->clock.virtual_us;
  ctx.side.colours.role[8] = 5;
  measure_cpu_speed(ctx);
  EXPECT_GE(machine->clock.virtual_us - start, 500000);
  EXPECT_TRUE(host.keys.empty());
  EXPECT_EQ(ctx.screen.main_screen_clear, 1);
}

TEST_F(UtilitiesTest, SpeedScreenShowsTheProcessorNameInSingleCellGlyphs) {
  // Close happens after the key; stop before it by looking at the screen from the key wait.
  struct PeekHost : TestHost {
    std::string row;
    void wait_for_input(Machine& m) override {
      // Only the first wait fills the row; later waits must not overwrite it with another screen.
      if (row.empty())
        for (int c = 20; c <= 45; ++c) {
          // For example, a cell of 0x3809 has 09h in its low byte, so its high byte 0x38 is taken,
          // the digit 8.
          const uint16_t code = m.text.code[TextVram::index(c, 12)];
          // A single-cell glyph cell holds row 09h in its low byte and the digit in its high byte.
          row += static_cast<char>((code & 0xFF) == 0x09 ? code >> 8 : code & 0xFF);
        }
      TestHost::wait_for_input(m);
    }
  } peek;
  // The fixture's own context is bound to the plain host, so a second one on the same machine
  // routes the key waits to peek.
  Context peek_ctx(*machine, peek);
  peek.type("x");
  measure_cpu_speed(peek_ctx);
  // Window column 7 of a window starting at column 14: "80286" in five cells.
  EXPECT_EQ(peek.row.substr(0, 5), "80286");
  EXPECT_EQ(peek.row.substr(5, 6), " (10M)");
}

TEST_F(UtilitiesTest, BeepSoundsForFramesMinusOneRetracesThenResets) {
  // Starting 5 microseconds past a retrace shows that the wait runs to retrace boundaries: 4
  // frames mean 3 retraces, numbers 101, 102 and 103, the first of them cut short.
  const int64_t start = 100 * kRetraceMicros + 5;
  machine->clock.virtual_us = start;
  beep(ctx, 1000, 4);
  EXPECT_FALSE(machine->beeper.on);
  EXPECT_EQ(machine->beeper.frequency_hz, 2000);
  EXPECT_EQ(machine->beeper.starts, 1u);
  EXPECT_EQ(machine->clock.virtual_us, 103 * kRetraceMicros);
  beep(ctx, 1000, 1);  // no wait
  EXPECT_EQ(machine->clock.virtual_us, 103 * kRetraceMicros);
  EXPECT_EQ(machine->beeper.starts, 2u);
}

TEST_F(UtilitiesTest, DigitGlyphs) {
  // The second byte is 0x4F plus the digit in both styles, so 9 gives 0x58 and 7 gives 0x56; the
  // last argument selects the first byte.
  EXPECT_STREQ(digit_glyph(ctx, '0', 0), "\x85\x4f");
  EXPECT_STREQ(digit_glyph(ctx, '9', 0), "\x85\x58");
  EXPECT_STREQ(digit_glyph(ctx, '7', 1), "\x82\x56");
  EXPECT_STREQ(digit_glyph(ctx, ':', 0), ":");
  EXPECT_STREQ(digit_glyph(ctx, ':', 1), "\x81\x40");
  EXPECT_STREQ(digit_glyph(ctx, ' ', 1), "\x81\x40");
  EXPECT_STREQ(digit_glyph(ctx, ' ', 0), " ");
  EXPECT_STREQ(digit_glyph(ctx, 'P', 1), "P");
}

TEST(SaverTimeout, BothDirections) {
  const int seconds[] = {0, 60, 180, 300, 600, 1200, 1800};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(saver_timeout_seconds(i, 1), seconds[i]);
    EXPECT_EQ(saver_timeout_seconds(seconds[i], 0), i);
  }
  // A duration that is not in the table yields 7, one past the last index, and index 7 turns back
  // into 0 seconds.
  EXPECT_EQ(saver_timeout_seconds(45, 0), 7);
  EXPECT_EQ(saver_timeout_seconds(7, 1), 0);
  EXPECT_EQ(saver_timeout_seconds(99, 1), 0);  // out of the table
}
