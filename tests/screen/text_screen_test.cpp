/*
 * Writes text through the screen functions, then reads the machine's text memory back cell by
 * cell, as a character code and an attribute byte at a column and row counted from 1. The fixture
 * gives each test a fresh machine and context, so only loops inside a test have to clear or
 * redraw. Windows, the cursor, colour roles and the single save buffer live in that shared state,
 * so calls must run in order: set the window, then write; save, then restore.
 */
#include "screen/text_screen.h"

#include <cstring>

#include "screen/console_ops.h"
#include "screen_fixture.h"

using TextScreenTest = ScreenTest;

// The colour, index modulo 8, fills the top three bits, and each group of eight picks the low
// bits: 01h, 05h, 03h, 07h. 13 is 8 + 5, so 5 << 5 = A0h plus 05h gives A5h; 45 lies past the
// fourth group and still gets 07h.
TEST(AttributeByte, FollowsTheColourAndStyleTable) {
  struct Case {
    int index;
    uint8_t byte;
  } cases[] = {{0, 0x01},  {7, 0xE1},  {8, 0x05},  {13, 0xA5}, {16, 0x03},
               {20, 0x83}, {24, 0x07}, {31, 0xE7}, {45, 0xA7}};
  for (const Case& c : cases) EXPECT_EQ(attribute_byte(c.index), c.byte) << "index " << c.index;
}

TEST_F(TextScreenTest, CellCodesOfSingleAndDoubleByteCharacters) {
  struct Case {
    const char* text;
    // The high byte is the second JIS byte, the low byte the first less 20h, and the right half
    // adds 8000h: 83 41 is JIS 25 22, giving 2205h and A205h.
    uint16_t left, right;  // right 0: a one-cell character
  } cases[] = {
      {"A", 0x0041, 0},
      {"\xb1", 0x00B1, 0},           // half-width katakana
      {"\x83\x41", 0x2205, 0xA205},  // full-width katakana, trail below 80h
      {"\x83\x80", 0x6005, 0xE005},  // trail 80h: one less before the conversion
      {"\x82\x9f", 0x2104, 0xA104},  // trail 9Fh and above
      {"\xe0\x40", 0x213F, 0xA13F},  // lead E0h
      {"\x85\x4f", 0x3009, 0xB009},  // half-width glyph: still two cells here
  };
  for (const Case& c : cases) {
    machine->text.clear(0x20, 0xE1);
    put_text(ctx, 10, 3, 5, c.text);
    EXPECT_EQ(code(10, 3), c.left) << c.text;
    EXPECT_EQ(attr(10, 3), 0xA1);
    if (c.right) {
      EXPECT_EQ(code(11, 3), c.right);
      EXPECT_EQ(attr(11, 3), 0xA1);
    } else {
      EXPECT_EQ(code(11, 3), 0x20);
    }
  }
}

TEST_F(TextScreenTest, UnderscoreOnRow25IsAWhiteBlank) {
  put_text(ctx, 1, 25, 13, "a_b");
  EXPECT_EQ(code(1, 25), 'a');
  EXPECT_EQ(attr(1, 25), 0xA5);
  EXPECT_EQ(code(2, 25), 0x20);
  EXPECT_EQ(attr(2, 25), 0xE1);
  EXPECT_EQ(code(3, 25), 'b');
  EXPECT_EQ(attr(3, 25), 0xA5);
  // One row up the same text keeps its underscore and colour, so the row alone decides.
  put_text(ctx, 1, 24, 13, "a_b");
  EXPECT_EQ(code(2, 24), '_');
  EXPECT_EQ(attr(2, 24), 0xA5);
}

TEST_F(TextScreenTest, TextRunsOnInReadingOrderAndStopsAtTheLastCell) {
  put_text(ctx, 80, 1, 7, "ab");
  EXPECT_EQ(code(80, 1), 'a');
  EXPECT_EQ(code(1, 2), 'b');
  put_text(ctx, 79, 25, 7, "xyz");
  EXPECT_EQ(code(79, 25), 'x');
  EXPECT_EQ(code(80, 25), 'y');
  put_text(ctx, 80, 25, 7, "\x82\xa0");  // only the left half fits
  // Bit 8000h marks a right half, so a clear bit means the left half was written.
  EXPECT_EQ(code(80, 25) & 0x8000, 0);
  EXPECT_EQ(code(1, 1), 0x20);
}

TEST_F(TextScreenTest, EmptyTextAndCutOffLeadByteWriteNothing) {
  // A full copy, so a stray write in any cell fails the comparison.
  const TextVram before = machine->text;
  put_text(ctx, 5, 5, 7, "");
  put_text(ctx, 5, 5, 7, "\x82");
  EXPECT_EQ(machine->text.code, before.code);
  EXPECT_EQ(machine->text.attr, before.attr);
  put_text(ctx, 0, 0, 7, "off screen");  // before the first cell: ignored
  EXPECT_EQ(machine->text.code, before.code);
}

TEST_F(TextScreenTest, WindowRelativeWritesLeaveTheCursorAlone) {
  set_window(ctx, 10, 5, 30, 10);
  move_cursor(ctx, 4, 2);
  // Window positions count from 1: column 10 + 2 - 1 = 11, row 5 + 3 - 1 = 7.
  put_text_in_window(ctx, 2, 3, 2, "hi");
  EXPECT_EQ(row_text(11, 7, 2), "hi");
  EXPECT_EQ(attr(11, 7), 0x41);
  fill_blanks_in_window(ctx, 1, 1, 8, 3);
  EXPECT_EQ(attr(10, 5), 0x05);
  EXPECT_EQ(attr(12, 5), 0x05);
  EXPECT_EQ(attr(13, 5), 0xE1);
  EXPECT_EQ(window_info(ctx).cursor_column, 4);
  EXPECT_EQ(window_info(ctx).cursor_row, 2);
}

TEST_F(TextScreenTest, InputFieldUsesTheTitleAndInputColourRoles) {
  ctx.side.colours.role[8] = 5;
  ctx.side.colours.role[1] = 9;  // reversed blue
  set_window(ctx, 20, 10, 60, 15);
  draw_input_field(ctx, 3, 2, 4);
  EXPECT_EQ(row_text(22, 11, 6), "[    ]");
  EXPECT_EQ(attr(22, 11), 0xA1);
  // Role 1 holds 9, which is 8 + 1: 1 << 5 = 20h plus 05h gives 25h.
  EXPECT_EQ(attr(23, 11), 0x25);
  EXPECT_EQ(attr(26, 11), 0x25);
  EXPECT_EQ(attr(27, 11), 0xA1);
}

TEST_F(TextScreenTest, ClearWindowRowsKeepsTheTitleRow) {
  for (int r = 1; r <= 25; ++r) put_text(ctx, 1, r, 7, "################################");
  set_window(ctx, 5, 3, 14, 6);
  // Width 6 and height 3 clear only rows 4 and 5, in columns 5 to 9.
  clear_window_rows(ctx, 6, 3, 2);
  EXPECT_EQ(row_text(5, 3, 6), "######");  // title row
  EXPECT_EQ(row_text(5, 4, 6), "     #");  // width - 1 blanks
  EXPECT_EQ(row_text(5, 5, 6), "     #");
  EXPECT_EQ(row_text(5, 6, 6), "######");  // past the last row
  EXPECT_EQ(attr(5, 4), 0x41);
}

TEST_F(TextScreenTest, TextColourSetsTheConsoleAttribute) {
  set_text_colour(ctx, 5, 1);
  EXPECT_EQ(machine->console.attribute, 0xA5);
  // Colour 9 is ignored, so the attribute of the call before stays.
  set_text_colour(ctx, 9, 0);
  EXPECT_EQ(machine->console.attribute, 0xA5);
  set_text_colour(ctx, 6, 0);
  EXPECT_EQ(machine->console.attribute, 0xC1);
}

TEST_F(TextScreenTest, SaveAndRestoreARectangle) {
  put_text(ctx, 5, 5, 7, "ABCDEF");
  put_text(ctx, 5, 6, 7, "GHIJKL");
  put_text(ctx, 5, 7, 7, "MNOPQR");
  save_text_rect(ctx, 5, 5, 10, 7);
  // Blanking in colour 1 changes the attributes too, so E1h below proves they are restored with
  // the codes.
  for (int r = 5; r <= 7; ++r) fill_blanks(ctx, 1, r, 1, 20);
  restore_text_rect(ctx, 5, 5, 10, 7);
  EXPECT_EQ(row_text(5, 5, 6), "ABCDEF");
  EXPECT_EQ(row_text(5, 7, 6), "MNOPQR");
  EXPECT_EQ(attr(5, 7), 0xE1);
}

TEST_F(TextScreenTest, RestoringAShorterRectangleTakesTheUpperRowsAndFreesTheBuffer) {
  for (int r = 1; r <= 4; ++r) put_text(ctx, 1, r, 7, "1234");
  save_text_rect(ctx, 1, 1, 4, 4);
  for (int r = 1; r <= 4; ++r) put_text(ctx, 1, r, 7, "....");
  // Even a partial restore frees the buffer, so rows 3 and 4 cannot be fetched later.
  restore_text_rect(ctx, 1, 1, 4, 2);
  EXPECT_EQ(row_text(1, 1, 4), "1234");
  EXPECT_EQ(row_text(1, 2, 4), "1234");
  EXPECT_EQ(row_text(1, 3, 4), "....");
  EXPECT_FALSE(ctx.screen.save_in_use);
  restore_text_rect(ctx, 1, 3, 4, 4);  // freed: nothing left to write
  EXPECT_EQ(row_text(1, 3, 4), "....");
}

TEST_F(TextScreenTest, RepeatedSavesDoNotUseUpTheBudget) {
  const std::size_t before = machine->heap.used;
  for (int i = 0; i < 1000; ++i) {
    save_text_rect(ctx, 1, 1, 80, 25);
    restore_text_rect(ctx, 1, 1, 80, 25);
  }
  // One full screen is 2,000 cells, so the limit allows four bytes a cell for a single save, not a
  // thousand.
  EXPECT_LE(machine->heap.used - before, 8000u);
}

TEST_F(TextScreenTest, ReadScreenNumberJoinsTwoCells) {
  struct Case {
    const char* shown;
    int value;
  } cases[] = {{"1 ", 1}, {" 7", 7}, {"7 ", 7}, {"  ", 0}, {"31", 31}};
  // Blanks are skipped, not read as zeros: "7 " is 7, not 70.
  for (const Case& c : cases) {
    put_text(ctx, 40, 12, 7, c.shown);
    EXPECT_EQ(read_screen_number(ctx, 40, 12), c.value) << '"' << c.shown << '"';
  }
}

TEST_F(TextScreenTest, GroupedNumbersAreRightAlignedInTwelveColumns) {
  struct Case {
    long value;
    const char* shown;
  } cases[] = {{1234567, "   1,234,567"}, {999, "         999"},    {1000, "       1,000"},
               {0, "           0"},       {123456, "     123,456"}, {1234567890, "1234,567,890"}};
  for (const Case& c : cases) {
    machine->text.clear(0x20, 0xE1);
    // Setting the window also homes the cursor, so each number starts at column 1 and ends with
    // the cursor at 13. Ten digits get only two commas, which keeps them to 12 columns.
    set_window(ctx, 1, 1, 80, 25);
    print_grouped_number(ctx, c.value);
    EXPECT_EQ(row_text(1, 1, 12), c.shown) << c.value;
    EXPECT_EQ(window_info(ctx).cursor_column, 13);
  }
}

// Padding is done in place, so the buffer needs room for the width plus the terminator.
TEST(PadWithBlanks, FillsUpToTheWidthOnly) {
  char text[16] = "ab";
  pad_with_blanks(text, 5);
  EXPECT_STREQ(text, "ab   ");
  char longer[16] = "abcdef";
  pad_with_blanks(longer, 3);
  EXPECT_STREQ(longer, "abcdef");
}
