// Clicks in the dialogs with MOUSE ON: the yes/no chooser, the list picker and the line input.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "features/mouse/mouse.h"
#include "screen/console_ops.h"
#include "screen/dialogs.h"
#include "screen/panels.h"
#include "support/shell_test_support.h"

namespace {

// Feeds keys, pointer moves and clicks in order, one per wait for input. A click holds its
// button for the one poll that reads it and is let go at the next wait, as a quick click is.
struct ClickHost : TestHost {
  struct Step {
    enum Kind { key, move, left, right } kind;
    int x = 0, y = 0;
    uint8_t byte = 0;
  };
  std::deque<Step> steps;
  bool release = false;

  void wait_for_input(Machine& m) override {
    if (release) {
      m.mouse.left = m.mouse.right = false;
      release = false;
      m.clock.virtual_us += kRetraceMicros;
      return;
    }
    if (steps.empty()) return TestHost::wait_for_input(m);
    const Step s = steps.front();
    steps.pop_front();
    idle_waits = 0;
    if (s.kind == Step::key) {
      m.keys.push(s.byte);
      return;
    }
    m.mouse.x = s.x;
    m.mouse.y = s.y;
    ++m.mouse.generation;
    if (s.kind == Step::move) return;
    (s.kind == Step::left ? m.mouse.left : m.mouse.right) = true;
    release = true;
  }
};

// A script: "k:text" types text, "m x y" moves, "l x y" left click, "r x y" right click.
struct ClickFixture {
  Machine machine;
  ClickHost host;
  Context ctx{machine, host};

  ClickFixture() {
    set_test_clock(machine, 0);
    machine.mouse.installed = true;
    ctx.model.settings.mouse = true;
    init_mouse(ctx);
  }
  void keys(const std::string& text) {
    for (unsigned char c : text) host.steps.push_back({ClickHost::Step::key, 0, 0, c});
  }
  void move(int x, int y) { host.steps.push_back({ClickHost::Step::move, x, y, 0}); }
  void click(int x, int y) { host.steps.push_back({ClickHost::Step::left, x, y, 0}); }
  void rclick(int x, int y) { host.steps.push_back({ClickHost::Step::right, x, y, 0}); }
  uint8_t attr(int column, int row) const { return machine.text.attr[TextVram::index(column, row)]; }
};

// Pixel centres on screen row 14, where the quit confirmation puts its buttons.
constexpr int kButtonsY = 215;
constexpr int kYesX = 240, kNoX = 310, kGapX = 280;

TEST(AskYesNoClicks, LeftClickTakesAButtonRightClickSaysNo) {
  struct Case {
    const char* what;
    int initial;
    char button;  // 'l' left, 'r' right, 'm' only a move
    int x, y;
    const char* then;  // keys after the mouse step
    int want;
  } cases[] = {
      {"left on YES", 0, 'l', kYesX, kButtonsY, "", 1},
      {"left on NO", 1, 'l', kNoX, kButtonsY, "", 0},
      {"left on the edges of YES", 0, 'l', 217, 208, "", 1},
      {"left on the edges of NO", 1, 'l', 327, 224, "", 0},
      {"right anywhere", 1, 'r', 100, 100, "", 0},
      {"right on YES", 1, 'r', kYesX, kButtonsY, "", 0},
      {"left between the buttons goes on to the keys", 1, 'l', kGapX, kButtonsY, "\r", 1},
      {"left on the row below is no button", 1, 'l', kNoX, 230, "\r", 1},
      {"the pointer over NO makes it the choice", 1, 'm', kNoX, kButtonsY, "\r", 0},
      {"the pointer over YES makes it the choice", 0, 'm', kYesX, kButtonsY, "\r", 1},
      {"a key still moves the mark off the pointer's button", 0, 'm', kGapX, kButtonsY, "\x13\r", 1},
  };
  for (const Case& c : cases) {
    ClickFixture f;
    if (c.button == 'l') f.click(c.x, c.y);
    if (c.button == 'r') f.rclick(c.x, c.y);
    if (c.button == 'm') f.move(c.x, c.y);
    f.keys(c.then);
    EXPECT_EQ(ask_yes_no(f.ctx, 15, 5, c.initial), c.want) << c.what;
  }
}

TEST(AskYesNoClicks, ThePointerOverNoReversesNoWithoutAClick) {
  ClickFixture f;
  open_window(f.ctx, 14, 10, 48, 15);
  const int colour = f.ctx.side.colours.role[kRoleWindowText];
  f.move(kNoX, kButtonsY);
  f.host.idle_limit = 5;
  EXPECT_THROW(ask_yes_no(f.ctx, 15, 5, 1), ScriptExhausted);
  EXPECT_EQ(f.attr(38, 14), colour * 32 + 5);  // NO reversed
  EXPECT_EQ(f.attr(28, 14), colour * 32 + 1);  // YES plain
}

// Centre of the row of item i in a list of 14 and in the list of seven double-spaced rows.
int row_y(int i) { return 16 * i + 72; }
int seven_y(int i) { return 32 * i + 56; }

TEST(PickFromListClicks, ALeftClickOnARowTakesItARightClickCancels) {
  struct Case {
    const char* what;
    int count, width;
    char button;
    int x, y;
    int want;
  } cases[] = {
      {"row 3 of the command list", 14, 53, 'l', 400, row_y(3), 3},
      {"row 14, last pixel line", 14, 53, 'l', 200, 304, 14},
      {"right end of the command rows", 14, 53, 'l', 574, row_y(1), 1},
      {"right end of the page rows", 14, 15, 'l', 270, row_y(2), 2},
      {"past the page titles", 14, 15, 'l', 271, row_y(2), 0},
      {"left of the labels", 14, 15, 'l', 111, row_y(2), 0},
      {"below the last row", 14, 53, 'l', 200, 305, 0},
      {"right click", 14, 53, 'r', 200, row_y(3), 0},
      {"seven rows: row 2", 7, 22, 'l', 200, seven_y(2), 2},
      {"seven rows: row 7", 7, 22, 'l', 330, seven_y(7), 7},
      {"seven rows: the blank line between rows 1 and 2", 7, 22, 'l', 200, 100, 0},
      {"seven rows: right click", 7, 22, 'r', 200, seven_y(2), 0},
  };
  for (const Case& c : cases) {
    ClickFixture f;
    char storage[15][60] = {};
    char* items[15] = {};
    for (int i = 1; i <= 14; ++i) items[i] = storage[i];
    set_window(f.ctx, 14, 4, 75, 20);
    if (c.button == 'l')
      f.click(c.x, c.y);
    else
      f.rclick(c.x, c.y);
    f.keys("\x1b");  // a click that takes nothing leaves the list open: ESC gives 0
    EXPECT_EQ(pick_from_list(f.ctx, items, c.count, c.width, 1), c.want) << c.what;
  }
}

TEST(PickFromListClicks, TheMarkMovesToTheClickedItem) {
  ClickFixture f;
  char storage[15][16] = {};
  char* items[15] = {};
  for (int i = 1; i <= 14; ++i) items[i] = storage[i];
  open_window(f.ctx, 14, 4, 39, 20);
  const int colour = f.ctx.side.colours.role[kRoleWindowText];
  f.click(200, row_y(5));
  ASSERT_EQ(pick_from_list(f.ctx, items, 14, 15, 2), 5);
  EXPECT_EQ(f.attr(16, 10), colour * 32 + 5);  // "[5]" reversed
  EXPECT_EQ(f.attr(16, 7), colour * 32 + 1);   // "[2]" plain again
}

// The framed dialog: title on screen row 10, the field on row 12.
constexpr int kTitleY = 150, kFieldY = 185, kOutsideY = 300;

TEST(AskLineClicks, InputRowsAcceptTitleOpensTheListElsewhereCancels) {
  struct Step {
    char kind;  // 'k' keys, 'l' left click, 'r' right click
    int x, y;
    const char* text;
  };
  struct Case {
    const char* what;
    LineUse use;
    std::vector<Step> steps;
    int want;
    const char* text;
  };
  const Case cases[] = {
      {"typed, then a click on the input rows",
       LineUse::execute,
       {{'k', 0, 0, "ab"}, {'l', 300, kFieldY, ""}},
       1,
       "ab"},
      {"a click on the field's lowest row",
       LineUse::execute,
       {{'k', 0, 0, "ab"}, {'l', 528, 209, ""}},
       1,
       "ab"},
      {"a click first of all accepts the empty line", LineUse::execute, {{'l', 300, kFieldY, ""}}, 1, ""},
      {"a click below the dialog cancels",
       LineUse::execute,
       {{'k', 0, 0, "ab"}, {'l', 300, kOutsideY, ""}},
       0,
       ""},
      {"a click left of the dialog cancels",
       LineUse::execute,
       {{'k', 0, 0, "ab"}, {'l', 119, kFieldY, ""}},
       0,
       ""},
      {"a right click on the input rows cancels",
       LineUse::execute,
       {{'k', 0, 0, "ab"}, {'r', 300, kFieldY, ""}},
       0,
       ""},
      {"a right click on the title cancels", LineUse::execute, {{'r', 300, kTitleY, ""}}, 0, ""},
      {"the title opens the command list",
       LineUse::execute,
       {{'l', 300, kTitleY, ""}, {'k', 0, 0, "3\r"}},
       1,
       "DIR "},
      {"a row of the command list, then the input rows",
       LineUse::options,
       {{'l', 300, kTitleY, ""}, {'l', 300, 16 * 12 + 72, ""}, {'l', 300, kFieldY, ""}},
       1,
       "old recent"},
      {"the password: a click on the input rows accepts",
       LineUse::password,
       {{'k', 0, 0, "pw"}, {'l', 200, kFieldY, ""}},
       1,
       "pw"},
      {"the password: a right click cancels",
       LineUse::password,
       {{'k', 0, 0, "pw"}, {'r', 200, kFieldY, ""}},
       0,
       ""},
      {"the password: the title is no command list",
       LineUse::password,
       {{'l', 200, kTitleY, ""}, {'k', 0, 0, "3\r"}},
       1,
       "3"},
  };
  for (const Case& c : cases) {
    ClickFixture f;
    f.ctx.model.command(3) = "DIR";
    f.ctx.model.command(12) = "recent";
    for (const Step& s : c.steps) {
      if (s.kind == 'k') f.keys(s.text);
      if (s.kind == 'l') f.click(s.x, s.y);
      if (s.kind == 'r') f.rclick(s.x, s.y);
    }
    char text[80] = {};
    // The option dialog starts with the command and a blank; the others start empty.
    const char* initial = c.use == LineUse::options ? "old " : "";
    std::strcpy(text, initial);
    const int got = ask_line(f.ctx, text, c.use);
    EXPECT_EQ(got, c.want) << c.what;
    if (got == 1)
      EXPECT_STREQ(text, c.text) << c.what;
    else
      EXPECT_STREQ(text, initial) << c.what;
  }
}

TEST(InputLineClicks, OutsideTheCommandLineTheTitleRowIsNeitherAcceptNorCancel) {
  ClickFixture f;
  set_window(f.ctx, 16, 10, 77, 13);
  f.click(300, kTitleY);
  f.keys("x\r");
  char text[80] = "ab";
  ASSERT_EQ(input_line(f.ctx, text, 4, 3, 20, 3, 7, 0), 1);
  EXPECT_STREQ(text, "abx");
}

}  // namespace
