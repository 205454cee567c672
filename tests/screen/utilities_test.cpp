/*
 * Exercises the helpers behind the screens: schedule sorting, the speed readout, the beeper,
 * number and digit texts, and byte-wise copying of Shift-JIS lines. The plain functions work on
 * local buffers whose contents are compared directly. Those that take the context run on the
 * fixture's machine, where waits are measured on its virtual clock and a key must be typed into
 * the host before the call that waits for it.
 */
#include "screen/utilities.h"

#include <cstring>
#include <string>
#include <vector>

#include "data/schedule_sort.h"
#include "screen/console_ops.h"
#include "screen/text_screen.h"
#include "screen_fixture.h"

using UtilitiesTest = ScreenTest;

// The key "2024/05/01 10:00" is exactly 16 bytes, and its zero-padded fields make byte order equal
// time order. Only the pointers move, so the checks compare addresses, not text.
TEST_F(UtilitiesTest, SortOrdersByTheFirstSixteenBytes) {
  char a[] = "2024/05/01 10:00 later";
  char b[] = "2024/04/30 23:59 earlier";
  char c[] = "2024/05/01 09:00 middle";
  char* lines[] = {a, b, c};
  sort_schedule_lines(3, lines);
  EXPECT_EQ(lines[0], b);
  EXPECT_EQ(lines[1], c);
  EXPECT_EQ(lines[2], a);
}

TEST_F(UtilitiesTest, SortKeepsTheEarlierOfEqualKeysFirst) {
  char first[] = "2024/05/01 10:00 first";
  char second[] = "2024/05/01 10:00 second";
  char later[] = "2024/06/01 10:00 x";
  // The two equal keys start at positions 1 and 2 and must keep that order once the later date
  // moves behind them.
  char* lines[] = {later, first, second};
  sort_schedule_lines(3, lines);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1], second);
  EXPECT_EQ(lines[2], later);
}

TEST_F(UtilitiesTest, SortOfOneLineChangesNothingAndPutsTheScreenBack) {
  put_text(ctx, 27, 2, 7, "under the strip");
  char only[] = "2024/05/01 10:00 x";
  char* lines[] = {only};
  // The banner opens and closes in both rounds, so the strip must be saved afresh and put back
  // each time, even when there is nothing to sort.
  for (int count : {1, 0}) {
    open_sort_banner(ctx);
    sort_schedule_lines(count, lines, [this](int pass) { show_sort_pass(ctx, pass); });
    close_sort_banner(ctx);
  }
  EXPECT_EQ(lines[0], only);
  EXPECT_EQ(row_text(27, 2, 15), "under the strip");
  EXPECT_FALSE(ctx.screen.message_open);
}

// The count is divided by 118000 and cut, not rounded, to two decimals: 295000 gives 2.50, while
// 117999 stays at 0.99.
TEST(CpuSpeed, RatioToTheReferenceCount) {
  struct Case {
    long counter;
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
  // The key is queued first because the screen waits for one before it closes; the empty queue
  // below shows it was consumed.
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
      // Only the first wait is recorded, while the window is still open.
      if (row.empty())
        for (int c = 20; c <= 45; ++c) {
          // A cell of 3809h adds '8', and a plain 0028h adds '('.
          const uint16_t code = m.text.code[TextVram::index(c, 12)];
          // A single-cell glyph cell holds row 09h in its low byte and the digit in its high byte.
          row += static_cast<char>((code & 0xFF) == 0x09 ? code >> 8 : code & 0xFF);
        }
      TestHost::wait_for_input(m);
    }
  } peek;
  // The fixture's context is tied to its own host, so the peeking host needs another context on
  // the same machine. Declared after the host, it is destroyed before it.
  Context peek_ctx(*machine, peek);
  peek.type("x");
  measure_cpu_speed(peek_ctx);
  // Window column 7 of a window starting at column 14: "80286" in five cells.
  EXPECT_EQ(peek.row.substr(0, 5), "80286");
  EXPECT_EQ(peek.row.substr(5, 6), " (10M)");
}

TEST_F(UtilitiesTest, BeepSoundsForFramesMinusOneRetracesThenResets) {
  // Starting 5 microseconds past a retrace shows that waits end on retrace boundaries: 4 frames
  // mean three waits, to retraces 101, 102 and 103. Afterwards the frequency is back at 2000, not
  // the 1000 asked for.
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

// The last argument picks the padding to two places: 2 for zeros, 1 for blanks, 0 for none. Longer
// numbers are never cut.
TEST_F(UtilitiesTest, NumberTexts) {
  EXPECT_STREQ(number_text(ctx, 5, 2), "05");
  EXPECT_STREQ(number_text(ctx, 5, 1), " 5");
  EXPECT_STREQ(number_text(ctx, 5, 0), "5");
  EXPECT_STREQ(number_text(ctx, 12, 2), "12");
  EXPECT_STREQ(number_text(ctx, 123456, 1), "123456");
  char date[16] = "2024";
  append_date_part(3, date);
  append_date_part(12, date);
  EXPECT_STREQ(date, "2024/03/12");
}

// The digit is added to the trail byte of the zero glyph: narrow '9' is 4Fh + 9 = 58h, wide '7' is
// 4Fh + 7 = 56h. In wide form a colon or blank becomes the full-width space, but 'P' passes
// through unchanged.
TEST_F(UtilitiesTest, DigitGlyphs) {
  EXPECT_STREQ(digit_glyph(ctx, '0', 0), "\x85\x4f");
  EXPECT_STREQ(digit_glyph(ctx, '9', 0), "\x85\x58");
  EXPECT_STREQ(digit_glyph(ctx, '7', 1), "\x82\x56");
  EXPECT_STREQ(digit_glyph(ctx, ':', 0), ":");
  EXPECT_STREQ(digit_glyph(ctx, ':', 1), "\x81\x40");
  EXPECT_STREQ(digit_glyph(ctx, ' ', 1), "\x81\x40");
  EXPECT_STREQ(digit_glyph(ctx, ' ', 0), " ");
  EXPECT_STREQ(digit_glyph(ctx, 'P', 1), "P");
}

// Letters continue after 9, so 'E' is 10 + 4 = 14; 0 means no page, and lower case is not
// accepted.
TEST(PageNumberFromKey, Table) {
  const std::pair<char, int> cases[] = {{'1', 1}, {'9', 9}, {'A', 10}, {'E', 14},
                                        {'0', 0}, {'F', 0}, {'a', 0}};
  for (auto [key, page] : cases) EXPECT_EQ(page_number_from_key(key), page) << key;
}

TEST(SaverTimeout, BothDirections) {
  const int seconds[] = {0, 60, 180, 300, 600, 1200, 1800};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(saver_timeout_seconds(i, 1), seconds[i]);
    EXPECT_EQ(saver_timeout_seconds(seconds[i], 0), i);
  }
  // Seconds that are not in the table give 7, one past the last index, and 7 converts back to 0.
  EXPECT_EQ(saver_timeout_seconds(45, 0), 7);
  EXPECT_EQ(saver_timeout_seconds(7, 1), 0);
  EXPECT_EQ(saver_timeout_seconds(99, 1), 0);  // out of the table
}

// Positions count from 1, and a range that runs past the end copies nothing but the line feed:
// "abc" from 2 for 3 would need character 4.
TEST(CopySubstring, CopiesFollowedByALineFeed) {
  struct Case {
    const char* text;
    int start, count;
    const char* expected;
  } cases[] = {
      {"12:345", 4, 2, "34\n"}, {"abc", 1, 3, "abc\n"}, {"abc", 0, 1, "\n"}, {"abc", 4, 1, "\n"},
      {"abc", 2, 0, "\n"},      {"abc", 1, 4, "\n"},    {"abc", 2, 3, "\n"}, {"", 1, 1, "\n"},
  };
  for (const Case& c : cases) {
    char out[16] = {};
    copy_substring(out, c.text, c.start, c.count);
    EXPECT_STREQ(out, c.expected) << c.text << " " << c.start << " " << c.count;
  }
}

TEST_F(UtilitiesTest, NumberAtReadsAField) {
  EXPECT_EQ(number_at(ctx, "2024/05/17", 6, 2), 5);
  EXPECT_EQ(number_at(ctx, "2024/05/17", 1, 4), 2024);
  // Characters 3 to 7 do not exist in a four-character text, so the result is 0 rather than the
  // partial "24".
  EXPECT_EQ(number_at(ctx, "2024", 3, 5), 0);
}

TEST(ByteCopies, TrimmedWithoutSplitAndAfterCharacters) {
  char trimmed[16] = {};
  copy_trimmed(trimmed, "menu   ");
  EXPECT_STREQ(trimmed, "menu");

  // "ab" + kanji: the byte at limit 3 is the kanji's trail byte.
  char split[16] = {};
  // Cutting at 3 would leave a lone lead byte, so the whole character is dropped; a limit of 4
  // keeps it.
  copy_without_split(split,
                     "ab\x8a\xbf"
                     "cd\n",
                     3);
  EXPECT_STREQ(split, "ab");
  char whole[16] = {};
  copy_without_split(whole,
                     "ab\x8a\xbf"
                     "cd\n",
                     4);
  EXPECT_STREQ(whole, "ab\x8a\xbf");
  char shorter[16] = {};
  // The line feed ends the copy before the limit does and is not copied.
  copy_without_split(shorter, "abc\n", 10);
  EXPECT_STREQ(shorter, "abc");
  char kanji_lead[16] = {};
  copy_without_split(kanji_lead, "\x8a\xbf\x8a\xbf\n", 2);  // limit at a lead byte: nothing cut
  EXPECT_STREQ(kanji_lead, "\x8a\xbf");

  char after[16] = {};
  copy_after_char(':', after, "name:value\n", 10);
  EXPECT_STREQ(after, "value");
  char limited[16] = {};
  copy_after_char(':', limited, "name:value\n", 3);
  EXPECT_STREQ(limited, "val");
  char last_line[16] = {};
  copy_after_char(':', last_line, "name:value", 10);  // the last line of a file may lack its line feed
  EXPECT_STREQ(last_line, "value");
  char missing[16] = {};
  copy_after_char(':', missing, "no colon\n", 10);
  EXPECT_STREQ(missing, "");

  char value[16] = {};
  // The blank after the equals sign is skipped, and the line feed is left out.
  copy_value_after_equals(value, "MOUSE= 1\n", 10);
  EXPECT_STREQ(value, "1");
  char empty[16] = {};
  copy_value_after_equals(empty, "MOUSE=", 10);
  EXPECT_STREQ(empty, "");
}
