#include "screen/panels.h"

#include "screen/console_ops.h"
#include "screen/drawing.h"
#include "screen/text_screen.h"
#include "screen_fixture.h"

using PanelsTest = ScreenTest;

TEST_F(PanelsTest, PanelIsFramedFilledAndShadowed) {
  draw_panel(ctx, 100, 100, 200, 150, 5);
  EXPECT_EQ(pixel(100, 100), 10);
  EXPECT_EQ(pixel(200, 150), 10);
  EXPECT_EQ(pixel(150, 125), 5);
  EXPECT_EQ(pixel(204, 154), 9);  // shadow corner
  EXPECT_EQ(pixel(201, 103), 0);  // the shadow starts 4 rows down
  EXPECT_EQ(pixel(103, 151), 0);  // and 4 columns in
  EXPECT_EQ(pixel(205, 154), 0);
}

TEST_F(PanelsTest, OpenWindowGeometry) {
  open_window(ctx, 14, 10, 48, 13);
  // Panel from (104, 142) to (368, 201), the title rule at y 161, shadow to (372, 205).
  EXPECT_EQ(pixel(104, 142), 10);
  EXPECT_EQ(pixel(368, 201), 10);
  EXPECT_EQ(pixel(200, 161), 10);
  EXPECT_EQ(pixel(200, 150), 2);
  EXPECT_EQ(pixel(372, 205), 9);
  EXPECT_EQ(pixel(373, 205), 0);
  EXPECT_EQ(pixel(103, 150), 0);
  const WindowInfo w = window_info(ctx);
  EXPECT_EQ(w.left, 14);
  EXPECT_EQ(w.right, 47);
  EXPECT_EQ(w.top, 10);
  EXPECT_EQ(w.bottom, 13);
  EXPECT_EQ(ctx.screen.main_screen_clear, 0);
  EXPECT_EQ(ctx.screen.save_columns, 35);  // columns 15 to 49
  EXPECT_EQ(ctx.screen.save_rows, 4);
}

TEST_F(PanelsTest, ClosingAWindowPutsTheTextBackExceptItsLeftColumn) {
  for (int r = 9; r <= 14; ++r) put_text(ctx, 13, r, 7, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP");
  open_window(ctx, 14, 10, 48, 13);
  EXPECT_EQ(code(14, 11), 0x20);  // the window's own area is blank
  EXPECT_EQ(code(47, 11), 0x20);
  EXPECT_EQ(code(48, 11), 'J');  // two columns beside it are saved but not written
  write_at_cursor(ctx, "window text");
  close_window(ctx, 14, 10, 48, 13);
  EXPECT_EQ(code(14, 11), 0x20);  // outside the saved rectangle: stays blank
  for (int r = 10; r <= 13; ++r) EXPECT_EQ(row_text(15, r, 35), "cdefghijklmnopqrstuvwxyzABCDEFGHIJK") << r;
  EXPECT_EQ(row_text(13, 9, 3), "abc");
  EXPECT_EQ(ctx.screen.main_screen_clear, 1);
  // The menu panel is painted again under the window.
  EXPECT_EQ(pixel(200, 150), 1);
  const WindowInfo w = window_info(ctx);
  EXPECT_EQ(w.left, 15);
  EXPECT_EQ(w.top, 3);
}

TEST_F(PanelsTest, WindowReachingRow25RestoresOnlyDownToRow23AndRepaintsTheKeyBoxes) {
  for (int r = 18; r <= 25; ++r) put_text(ctx, 1, r, 7, "0123456789012345678901234567890123456789");
  open_window(ctx, 10, 20, 40, 25);
  EXPECT_EQ(pixel(150, 375), 2);  // the window covers the second key box
  fill_blanks(ctx, 1, 24, 7, 40);
  close_window(ctx, 10, 20, 40, 25);
  for (int r = 20; r <= 23; ++r) EXPECT_EQ(row_text(11, r, 31), "012345678901234567890123456789 ") << r;
  EXPECT_EQ(pixel(150, 375), 6);  // key box fill
  EXPECT_EQ(pixel(250, 350), 8);  // the strip above the boxes
  EXPECT_EQ(pixel(250, 344), 9);  // the menu panel's shadow, drawn again
  EXPECT_EQ(ctx.screen.main_screen_clear, 1);
}

TEST_F(PanelsTest, WindowEndingAboveRow23LeavesTheKeyBoxesAlone) {
  fill_box(ctx, 40, 370, 60, 380, 3);
  open_window(ctx, 10, 5, 40, 22);
  close_window(ctx, 10, 5, 40, 22);
  EXPECT_EQ(pixel(50, 375), 3);
}

TEST_F(PanelsTest, ScreenBackgroundLayout) {
  ctx.side.colours.palette[8] = {1, 2, 3};
  draw_screen_background(ctx);
  EXPECT_EQ(machine->graphics.palette, ctx.side.colours.palette);
  EXPECT_EQ(pixel(0, 0), 8);
  EXPECT_EQ(pixel(639, 399), 8);
  EXPECT_EQ(pixel(200, 200), 1);  // menu panel body
  EXPECT_EQ(pixel(200, 33), 10);  // menu panel title rule
  EXPECT_EQ(pixel(500, 100), 2);  // upper right panel
  EXPECT_EQ(pixel(500, 250), 2);  // lower right panel
  EXPECT_EQ(pixel(500, 177), 8);  // gap between them
  EXPECT_EQ(pixel(50, 20), 3);    // small panels at the top left
  EXPECT_EQ(pixel(50, 200), 4);
  EXPECT_EQ(pixel(50, 300), 5);
  EXPECT_EQ(pixel(40, 165), 14);  // clock panel
  EXPECT_EQ(pixel(55, 128), 13);  // twelve o'clock mark
  EXPECT_EQ(pixel(500, 375), 7);  // wide box of the five-key layout
  EXPECT_EQ(pixel(50, 375), 6);
}

TEST_F(PanelsTest, FunctionKeyBoxLayouts) {
  ctx.model.view.fkeys_ten = true;
  draw_fkey_bar(ctx, 0);
  EXPECT_EQ(pixel(27, 364), 10);  // first box from x 27
  EXPECT_EQ(pixel(50, 375), 6);
  EXPECT_EQ(pixel(327, 375), 0);  // the gap between the fifth and sixth box
  EXPECT_EQ(pixel(360, 375), 6);  // sixth box from x 56 * 5 + 40 + 27
  EXPECT_EQ(pixel(347, 364), 10);
  put_text(ctx, 4, 24, 7, "labels");
  ctx.side.colours.role[6] = 13;
  draw_fkey_bar(ctx, 1);
  EXPECT_EQ(code(4, 24), 0x20);
  EXPECT_EQ(attr(4, 24), 0xA5);
  EXPECT_EQ(pixel(20, 390), 8);

  ctx.model.view.fkeys_ten = false;
  clear_graphics(ctx);
  show_fkey_bar(ctx);
  // Six bases; the last from 459 to 623 in fill 7.
  EXPECT_EQ(pixel(500, 384), 7);
  EXPECT_EQ(pixel(459, 384), 10);
  EXPECT_EQ(pixel(623, 384), 10);
  EXPECT_EQ(pixel(50, 384), 6);
  EXPECT_EQ(pixel(130, 384), 6);
  EXPECT_EQ(pixel(400, 384), 6);
  EXPECT_EQ(pixel(50, 386), 10);
  EXPECT_EQ(pixel(50, 395), 8);
  hide_fkey_bar(ctx);
  EXPECT_EQ(pixel(50, 384), 0);
  EXPECT_EQ(pixel(50, 383), 8);
}

TEST_F(PanelsTest, LevelBar) {
  draw_level_bar(ctx, 2, 1000, 1000);  // full: x 186 to 220
  const int y = 16 * 2 + 89;
  EXPECT_EQ(pixel(186, y), 11);
  EXPECT_EQ(pixel(220, y), 11);
  EXPECT_EQ(pixel(221, y), 0);
  EXPECT_EQ(pixel(222, y), 11);  // frame
  clear_graphics(ctx);
  draw_level_bar(ctx, 0, 1000, 0);
  EXPECT_EQ(pixel(186, 89), 0);
  EXPECT_EQ(pixel(184, 89), 11);
  // Drive sizes of today overflow a 32-bit product; the bar still fits its frame.
  clear_graphics(ctx);
  draw_level_bar(ctx, 0, 40000000000L, 20000000000L);
  EXPECT_EQ(pixel(203, 89), 11);
  EXPECT_EQ(pixel(204, 89), 0);
}

TEST_F(PanelsTest, MessageStripKeepsItsFirstCopy) {
  put_text(ctx, 14, 1, 7, "top row");
  put_text(ctx, 20, 2, 7, "second");
  open_message_area(ctx);
  EXPECT_EQ(pixel(300, 20), 5);
  EXPECT_EQ(code(20, 2), 0x20);
  put_text(ctx, 14, 1, 7, "strip");
  open_message_area(ctx);  // already open: the first copy stays
  close_message_area(ctx);
  EXPECT_EQ(row_text(14, 1, 7), "top row");
  EXPECT_EQ(row_text(20, 2, 6), "second");
  EXPECT_EQ(pixel(300, 10), 8);
  EXPECT_FALSE(ctx.screen.message_open);
  put_text(ctx, 14, 1, 7, "after");
  close_message_area(ctx);  // closed: nothing to write back
  EXPECT_EQ(row_text(14, 1, 5), "after");
}

TEST_F(PanelsTest, SideWindowTitleAndArea) {
  ctx.side.colours.role[8] = 5;
  select_side_window(ctx, 1, "Title");
  EXPECT_EQ(row_text(53, 13, 5), "Title");
  EXPECT_EQ(attr(53, 13), 0xA1);
  const WindowInfo w = window_info(ctx);
  EXPECT_EQ(w.left, 48);
  EXPECT_EQ(w.top, 14);
  EXPECT_EQ(w.right, 79);
  EXPECT_EQ(w.bottom, 21);
}

TEST(ClockHands, EndPoints) {
  struct Case {
    int position, kind, x, y;
  } cases[] = {
      {0, 0, 56, 133},  {15, 0, 73, 150}, {30, 0, 56, 167}, {45, 0, 39, 150}, {5, 0, 65, 135},
      {10, 0, 71, 141}, {15, 1, 66, 150}, {12, 1, 66, 147}, {18, 1, 66, 153}, {40, 0, 41, 159},
      {55, 0, 47, 135}, {25, 0, 65, 165}, {0, 1, 56, 140},
  };
  for (const Case& c : cases) {
    const HandPoint p = clock_hand_end(c.position, c.kind);
    EXPECT_EQ(p.x, c.x) << "position " << c.position << " kind " << c.kind;
    EXPECT_EQ(p.y, c.y) << "position " << c.position << " kind " << c.kind;
  }
}

TEST_F(PanelsTest, ClockHandsOfQuarterToFour) {
  draw_clock_hands(ctx, 15, 40, 4);
  EXPECT_EQ(pixel(66, 153), 4);  // short hand at position 18
  EXPECT_EQ(pixel(41, 159), 4);  // long hand at position 40
  EXPECT_EQ(pixel(55, 149), 4);  // thick: lines from around the centre
  clear_graphics(ctx);
  draw_clock_hand(ctx, 15, 0, 5, 0);
  EXPECT_EQ(count_pixels(5), 18);  // thin: the centre to (73, 150)
}
