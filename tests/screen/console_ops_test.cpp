/*
 * Checks text output through a movable window onto an 80 by 25 cell screen, reading back cell
 * codes, attributes and cursor state. Window and cell positions count from 1 on the whole screen,
 * while cursor positions count from the window's corner. Plain writes and escape sequences share
 * state that outlives a call: the cursor, a pending lead byte and a half-read sequence.
 */
#include "screen/console_ops.h"

#include <cstring>

#include "screen/text_screen.h"
#include "screen_fixture.h"

using ConsoleTest = ScreenTest;

TEST_F(ConsoleTest, OutputWrapsAtTheRightEdgeAndScrollsTheWindowOnly) {
  put_text(ctx, 1, 3, 7, "outside");
  set_window(ctx, 1, 1, 4, 2);
  set_text_colour(ctx, 2, 0);
  // Four columns by two rows: abcd and efgh fill the window, then i scrolls abcd out and ij starts
  // the new row, leaving the cursor at column 3.
  write_at_cursor(ctx, "abcdefghij");
  EXPECT_EQ(row_text(1, 1, 4), "efgh");
  EXPECT_EQ(row_text(1, 2, 4), "ij  ");
  EXPECT_EQ(attr(4, 2), 0x41);  // the new row is blank in the current colour
  EXPECT_EQ(row_text(1, 3, 7), "outside");
  EXPECT_EQ(window_info(ctx).cursor_column, 3);
  EXPECT_EQ(window_info(ctx).cursor_row, 2);
}

TEST_F(ConsoleTest, FillingTheLastCellDoesNotScroll) {
  set_window(ctx, 1, 1, 3, 2);
  // Six characters fill the 3 by 2 window exactly. The scroll has to wait for a seventh, or abc
  // would be lost here.
  write_at_cursor(ctx, "abcdef");
  EXPECT_EQ(row_text(1, 1, 3), "abc");
  EXPECT_EQ(row_text(1, 2, 3), "def");
}

TEST_F(ConsoleTest, BackspaceAndNewLine) {
  set_window(ctx, 10, 10, 20, 12);
  // The backspace steps back onto b, so c overwrites it. The newline also returns to the window's
  // left column, 10.
  write_at_cursor(ctx, "ab\bc\nx");
  EXPECT_EQ(row_text(10, 10, 3), "ac ");
  EXPECT_EQ(row_text(10, 11, 1), "x");
}

TEST_F(ConsoleTest, DoubleByteCharactersTakeTwoCellsExceptHalfWidthGlyphs) {
  set_window(ctx, 1, 1, 80, 25);
  write_at_cursor(ctx,
                  "\x82\xa0"
                  "\x85\x4f"
                  "\x86\x40"
                  "\x86\x9f"
                  "z");
  // Shift-JIS 82A0 is JIS 2422. The low byte of the cell holds the first JIS byte less 20h (04h),
  // the high byte the second (22h); the right half adds 8000h.
  EXPECT_EQ(code(1, 1), 0x2204);
  EXPECT_EQ(code(2, 1), 0xA204);
  EXPECT_EQ(code(3, 1), 0x3009);       // half-width glyph: one cell
  EXPECT_EQ(code(4, 1) & 0xFF, 0x0B);  // lead 86h, trail below 9Fh: one cell
  EXPECT_EQ(code(5, 1) & 0x8000, 0);   // lead 86h, trail 9Fh: two cells
  EXPECT_EQ(code(6, 1) & 0x8000, 0x8000);
  EXPECT_EQ(code(7, 1), 'z');
}

TEST_F(ConsoleTest, WideCharacterInTheLastColumnMovesToTheNextRow) {
  set_window(ctx, 1, 1, 3, 3);
  write_at_cursor(ctx, "ab\x82\xa0");
  // A wide character is never split over two rows: column 3 stays blank and both halves go to row
  // 2.
  EXPECT_EQ(code(3, 1), 0x20);
  EXPECT_EQ(code(1, 2), 0x2204);
  EXPECT_EQ(code(2, 2), 0xA204);
}

TEST_F(ConsoleTest, DoubleByteCharacterSplitAcrossWrites) {
  // The lead byte must be kept until the next call brings its trail byte.
  write_at_cursor(ctx, "\x82");
  write_at_cursor(ctx, "\xa0");
  EXPECT_EQ(code(1, 1), 0x2204);
}

TEST_F(ConsoleTest, FormattedOutputAtTheCursor) {
  set_window(ctx, 5, 5, 60, 10);
  move_cursor(ctx, 3, 2);
  // Cursor (3, 2) in a window starting at (5, 5) is screen cell (7, 6).
  print_at_cursor(ctx, "%4d|%02d|%s|%ld|%c", 42, 7, "x", 123456789L, 'q');
  EXPECT_EQ(row_text(7, 6, 21), "  42|07|x|123456789|q");
}

TEST_F(ConsoleTest, InvalidWindowsAndCursorPositionsAreIgnored) {
  set_window(ctx, 10, 5, 30, 12);
  // Column 0, a right edge left of the left edge, and column 81 are each refused, and the earlier
  // window stays whole.
  set_window(ctx, 0, 1, 10, 10);
  set_window(ctx, 5, 5, 4, 10);
  set_window(ctx, 1, 1, 81, 25);
  WindowInfo w = window_info(ctx);
  EXPECT_EQ(w.left, 10);
  EXPECT_EQ(w.top, 5);
  EXPECT_EQ(w.right, 30);
  EXPECT_EQ(w.bottom, 12);
  move_cursor(ctx, 5, 3);
  // The window is 21 columns by 8 rows, so column 22 and row 9 lie just outside.
  move_cursor(ctx, 22, 1);
  move_cursor(ctx, 1, 9);
  w = window_info(ctx);
  EXPECT_EQ(w.cursor_column, 5);
  EXPECT_EQ(w.cursor_row, 3);
}

TEST_F(ConsoleTest, ClearWindowBlanksOnlyTheWindow) {
  for (int r = 1; r <= 25; ++r) put_text(ctx, 1, r, 7, "xxxxxxxxxx");
  set_window(ctx, 3, 2, 5, 3);
  set_text_colour(ctx, 4, 1);
  move_cursor(ctx, 2, 2);
  clear_window(ctx);
  EXPECT_EQ(row_text(1, 2, 7), "xx   xx");
  EXPECT_EQ(row_text(1, 4, 7), "xxxxxxx");
  // Colour 4 over background 1: 4 << 5 is 80h, bit 0 is set, and the background adds 04h.
  EXPECT_EQ(attr(3, 2), 0x85);
  EXPECT_EQ(window_info(ctx).cursor_column, 1);
}

TEST_F(ConsoleTest, RectangleCopiesUseFourBytesPerCell) {
  put_text(ctx, 2, 2, 13, "\x82\xa0");
  uint8_t buffer[8] = {};
  ASSERT_EQ(read_text_rect(ctx, 2, 2, 3, 2, buffer), 1);
  // Each cell is its code, low byte first, then two attribute bytes.
  const uint8_t expected[8] = {0x04, 0x22, 0xA5, 0, 0x04, 0xA2, 0xA5, 0};
  EXPECT_EQ(std::memcmp(buffer, expected, 8), 0);
  ASSERT_EQ(write_text_rect(ctx, 10, 20, 11, 20, buffer), 1);
  EXPECT_EQ(code(10, 20), 0x2204);
  EXPECT_EQ(attr(11, 20), 0xA5);
  // Three cells would need 12 bytes and the buffer holds 8, so the range check must come before
  // any copying.
  EXPECT_EQ(read_text_rect(ctx, 79, 1, 81, 1, buffer), 0);
  EXPECT_EQ(write_text_rect(ctx, 1, 25, 1, 26, buffer), 0);
}

TEST_F(ConsoleTest, EscapeSequencesChangeTheConsoleState) {
  ConsoleState& con = machine->console;
  // The h form hides the cursor and the function key line; the l form below brings them back.
  console_write(ctx, "\x1b[>5h\x1b[>1h\x1b)0\x1b[>3l");
  EXPECT_FALSE(con.cursor_visible);
  EXPECT_FALSE(con.function_key_line);
  EXPECT_TRUE(con.kanji_mode);
  EXPECT_TRUE(con.lines_25);
  console_write(ctx, "\x1b[>5l\x1b[>1l");
  EXPECT_TRUE(con.cursor_visible);
  EXPECT_TRUE(con.function_key_line);
  // Nothing of a sequence reaches the cells.
  EXPECT_EQ(row_text(1, 1, 4), "    ");
}

TEST_F(ConsoleTest, ClearScreenSequenceBlanksEverythingAndHomes) {
  put_text(ctx, 40, 20, 13, "text");
  move_cursor(ctx, 30, 10);
  console_write(ctx, "\x1b[2J");
  EXPECT_EQ(code(40, 20), 0x20);
  EXPECT_EQ(attr(40, 20), 0xE1);
  EXPECT_EQ(window_info(ctx).cursor_column, 1);
  EXPECT_EQ(window_info(ctx).cursor_row, 1);
}

TEST_F(ConsoleTest, SequenceSplitAcrossWritesIsStillRecognised) {
  // The parser must resume mid-sequence: 5h completes it, and c is then ordinary text after ab.
  console_write(ctx, "ab\x1b[>");
  console_write(ctx, "5hc");
  EXPECT_FALSE(machine->console.cursor_visible);
  EXPECT_EQ(row_text(1, 1, 4), "abc ");
}

TEST_F(ConsoleTest, OutputReachesTheHostScreenOnlyOutsideFullScreen) {
  machine->console.full_screen = false;
  console_write(ctx, "one\x1b[>5htwo\n");
  // The escape sequence is stripped from the host's copy too, while the newline is passed on.
  EXPECT_EQ(host.passthrough_bytes, "onetwo\n");
  EXPECT_EQ(row_text(1, 1, 6), "onetwo");  // the text VRAM gets it as well
  machine->console.full_screen = true;
  console_write(ctx, "three");
  EXPECT_EQ(host.passthrough_bytes, "onetwo\n");
}

TEST_F(ConsoleTest, CursorShapeWritesTheCursorSequence) {
  set_cursor_shape(ctx, 0);
  EXPECT_FALSE(machine->console.cursor_visible);
  EXPECT_EQ(machine->console.cursor_shape, 0);
  set_cursor_shape(ctx, 2);
  EXPECT_TRUE(machine->console.cursor_visible);
  EXPECT_EQ(machine->console.cursor_shape, 2);
}
