/*
 * Follows a key or click through the help pages, the key help panel and the menu's mouse handling.
 * A help page runs until a key or button ends it and returns the chosen key, with clicks
 * translated by the pixel map tested first. On the menu, poll_mouse reads the machine's mouse,
 * take_menu_click turns the click into a key and mouse code in a LoopPass, and dispatch_mouse_keys
 * acts on that pair.
 */
#include "features/help/help.h"

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "features/mouse/mouse.h"
#include "screen/key_reads.h"
#include "support/shell_test_support.h"

namespace {

TEST(HelpPageClickKey, EachBracketGivesItsKey) {
  struct Case {
    int page, x, y, key;
  };
  const Case cases[] = {
      {0, 130, 81, 'Q'},   {0, 160, 81, 'Q'},   {0, 130, 145, 'X'},  {0, 160, 145, 'G'},  {0, 160, 193, 'R'},
      {0, 144, 209, 'F'},  {0, 174, 225, 'T'},  {0, 190, 225, '-'},  {0, 300, 260, 0x09}, {0, 300, 289, 0x1F},
      {0, 478, 305, 'J'},  {0, 300, 321, 0x1B}, {0, 300, 80, 0x1B},  {0, 111, 100, 0x1B}, {0, 479, 100, 0x1B},
      {1, 130, 113, '\\'}, {1, 160, 113, '^'},  {1, 160, 129, '='},  {1, 160, 161, 'N'},  {1, 190, 161, 'B'},
      {1, 220, 161, 'V'},  {1, 240, 161, 'M'},  {1, 300, 225, 0x11}, {1, 300, 257, 0x06}, {1, 300, 273, 0x07},
      {1, 300, 305, 'H'},  {1, 300, 250, 0x12},
  };
  for (const Case& c : cases)
    EXPECT_EQ(help_page_click_key(c.page, c.x, c.y), c.key) << c.page << " " << c.x << "," << c.y;
}

struct HelpTest : ::testing::Test, ShellFixture {};

TEST_F(HelpTest, MenuPageShowsItsLinesAndReturnsTheTypedKey) {
  host.type("j");
  EXPECT_EQ(show_help_page(ctx, 0), 'J');
  // the window is closed again: nothing of the page is left
  EXPECT_EQ(cells(16, 6, 6), "      ");

  // Both keys are queued at once; each call takes one, so the second call finds the ESC.
  host.type("q\x1b");
  EXPECT_EQ(show_help_page(ctx, 1), 'Q');  // upper case
  EXPECT_EQ(show_help_page(ctx, 1), 0);    // ESC
}

TEST_F(HelpTest, PageTextStandsInItsCells) {
  // a key that never comes lets the test look at the open page
  host.idle_limit = 5;
  // The exception leaves the call before the page closes its window, so its text is still on the
  // screen for the checks below.
  EXPECT_THROW(show_help_page(ctx, 0), ScriptExhausted);
  EXPECT_EQ(cells(16, 6, 1), "[");
  EXPECT_EQ(cells(16, 6, 16), "[######][##]    ");
  EXPECT_EQ(cells(34, 6, 6), "Korvex");  // after the full-width colon at columns 32 and 33
  EXPECT_EQ(cells(16, 9, 16), "[##]            ");
  EXPECT_EQ(cells(32, 20, 2), "##");  // line 15 is row 20
}

TEST_F(HelpTest, LeftClickGivesTheLinesKeyAndRightClickCloses) {
  ctx.model.settings.mouse = true;
  machine.mouse.installed = true;
  // The mouse must be marked as installed before this call, and the position is set after it.
  init_mouse(ctx);
  set_mouse_position(ctx, 160, 150);  // line 5, second bracket
  machine.mouse.left = true;
  EXPECT_EQ(show_help_page(ctx, 0), 'G');
  machine.mouse.left = false;
  machine.mouse.right = true;
  EXPECT_EQ(show_help_page(ctx, 1), 0);
}

TEST_F(HelpTest, PanelShowsSixCommandLinesAndHidesAgain) {
  // The argument is the present state and the result the new one, which the caller has to keep for
  // the next call.
  EXPECT_EQ(toggle_help_panel(ctx, 0), 1);
  EXPECT_EQ(cells(48, 15, 6), "[E][R]");
  EXPECT_EQ(cells(48, 19, 3), "[P]");
  EXPECT_EQ(cells(65, 19, 6), "[H][J]");
  EXPECT_EQ(cells(48, 20, 3), "[X]");
  EXPECT_EQ(toggle_help_panel(ctx, 1), 0);
  EXPECT_NE(cells(48, 15, 6), "[E][R]");
}

TEST_F(HelpTest, MainLoopClickOnAnEntryLaunchesOnlyExistingEntries) {
  ctx.model.settings.mouse = true;
  machine.mouse.installed = true;
  init_mouse(ctx);
  ctx.model.page(1).entry_count = 3;
  ctx.model.view.page = 1;
  ctx.model.view.entry = 1;
  begin_menu_pointer(ctx);
  struct Case {
    int x, y;
    bool left;
    int key, code, entry;
  };
  // The cases run in order on one context: entry 2, chosen by the first, has to survive the next
  // four, and only the last moves the bar to 3.
  const Case cases[] = {
      {200, 80, true, 0x0D, 0, 2},  // entry line 2
      {200, 170, true, 0, 0, 2},    // entry line 5 of a page with 3 entries
      {20, 20, true, '|', 56, 2},   // the year box
      {120, 20, false, '|', 0, 2},  // a right click on the title bar counts for nothing
      {120, 20, true, '|', 30, 2}, {200, 110, false, 0, 0, 3},  // no button: the bar follows the pointer
  };
  for (const Case& c : cases) {
    set_mouse_position(ctx, c.x, c.y);
    machine.mouse.left = c.left;
    // The right button is derived: down for a case without left that still expects a key, up for
    // the last case, which tests plain pointer movement.
    machine.mouse.right = !c.left && c.key != 0;
    poll_mouse(ctx, true);
    LoopPass pass;
    take_menu_click(ctx, pass);
    EXPECT_EQ(pass.key, c.key) << c.x << "," << c.y;
    EXPECT_EQ(pass.mouse_code, c.code) << c.x << "," << c.y;
    EXPECT_EQ(ctx.model.view.entry, c.entry) << c.x << "," << c.y;
  }
}

TEST_F(HelpTest, DriveBoxClicksStepAndWrap) {
  ctx.model.settings.mouse = true;
  ctx.process.drive_count = 4;
  struct Case {
    int code;
    bool left, panel;
    int from, to;
  };
  // Code 51 steps back and 52 forward, wrapping among four drives: 0 to 3 and 3 to 0. Code 203
  // counts only while the help panel is shown, left for forward and right for back.
  const Case cases[] = {{51, true, false, 0, 3}, {52, true, false, 3, 0},  {203, false, true, 0, 3},
                        {203, true, true, 2, 3}, {203, true, false, 2, 2}, {52, false, false, 1, 1}};
  for (const Case& c : cases) {
    ctx.model.view.drive_shown = static_cast<int16_t>(c.from);
    ctx.model.view.window2_help = c.panel;
    ctx.mouse.left = c.left;
    // Set directly in the context, since no poll runs here to copy the buttons from the machine.
    ctx.mouse.right = !c.left;
    LoopPass pass;
    pass.key = '|';
    pass.mouse_code = c.code;
    // The result tells whether the click was used. Comparing the drives can stand for that because
    // with four drives a step always lands on another one.
    EXPECT_EQ(dispatch_mouse_keys(ctx, pass), c.from != c.to) << c.code;
    EXPECT_EQ(ctx.model.view.drive_shown, c.to) << c.code;
  }
}

}  // namespace
