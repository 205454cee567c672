/*
 * Drives the modal dialogs with typed keys and checks what they return, what they leave in the
 * caller's buffer and what they draw. Keys are queued in the host before the call, because a
 * dialog does not return until a key ends it. Where the screen matters while a dialog is still
 * open, SnapshotHost records it from inside the key wait. The page test goes further and compares
 * the configuration file byte for byte after an edit.
 */
#include "screen/dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/configuration.h"
#include "data/configuration_writer.h"
#include "data/data_dir.h"
#include "screen/console_ops.h"
#include "support/shell_test_support.h"

namespace {

// Remembers what the window cells showed each time the program waited for a key.
struct SnapshotHost : TestHost {
  std::vector<std::string> rows;  // row 12, columns 19-30, before each delivered key
  // The row is taken before the base class handles the wait, so rows[i] shows the field after i
  // key bytes have been processed. Waits with an empty queue add no row, which keeps that index in
  // step with the typed string.
  void wait_for_input(Machine& m) override {
    if (!keys.empty()) {
      std::string r;
      for (int c = 19; c <= 30; ++c) r += static_cast<char>(m.text.code[TextVram::index(c, 12)]);
      rows.push_back(r);
    }
    TestHost::wait_for_input(m);
  }
};

TEST(AskYesNo, KeysChooseAndReturn) {
  // Letters answer at once in either case, while \x04 and \x13 only move the choice and need
  // Enter. Escape gives 0 even when the choice stood on 1, and an unknown key such as x leaves the
  // choice as it was.
  struct Case {
    int initial;
    const char* keys;
    int want;
  } cases[] = {{1, "\r", 1}, {1, "\x04\r", 0}, {1, "n", 0},    {1, "N", 0},
               {0, "y", 1},  {0, "\x13\r", 1}, {1, "\x1b", 0}, {0, "x\r", 0}};
  for (const Case& c : cases) {
    ShellFixture f;
    f.host.type(c.keys);
    EXPECT_EQ(ask_yes_no(f.ctx, 15, 5, c.initial), c.want) << c.keys;
  }
}

TEST(AskYesNo, TheChoiceIsShownReversed) {
  ShellFixture f;
  // The colour number sits in the top three bits of the attribute, hence times 32. The chosen cell
  // differs from the other by 4, the reverse bit: 5 against 1.
  const int colour = f.ctx.side.colours.role[kRoleWindowText];
  draw_yes_no(f.ctx, 0, 15, 5);
  EXPECT_EQ(f.attr(15, 5), colour * 32 + 1);
  EXPECT_EQ(f.attr(25, 5), colour * 32 + 5);
  draw_yes_no(f.ctx, 1, 15, 5);
  EXPECT_EQ(f.attr(15, 5), colour * 32 + 5);
  EXPECT_EQ(f.attr(25, 5), colour * 32 + 1);
}

TEST(AskLine, ThePasswordFieldShowsOneAsteriskPerByteAndPutsTheScreenBack) {
  Machine machine;
  SnapshotHost host;
  Context ctx{machine, host};
  set_test_clock(machine, 0);
  // A fill of dots makes the restore visible: the field's first cell must hold a dot again once
  // the dialog has closed.
  machine.text.clear('.', 0xE1);
  // The literal is split because a hex escape takes in every hex digit that follows it; unsplit,
  // the c and the d would become part of the escapes before them.
  host.type(
      "ab\x88\x9f"
      "c\x08"
      "d\r");  // a kanji counts two bytes; BS takes "c" back
  char text[80] = {};
  ASSERT_EQ(ask_line(ctx, text, LineUse::password), 1);
  EXPECT_STREQ(text,
               "ab\x88\x9f"
               "d");
  // Field at window (4, 3) of the dialog at column 16: screen columns 19 on, row 12.
  ASSERT_GE(host.rows.size(), 7u);
  EXPECT_EQ(host.rows[5].substr(0, 6), "***** ");  // "ab", the kanji, "c"
  EXPECT_EQ(host.rows[6].substr(0, 6), "****  ");  // after BS
  for (const std::string& r : host.rows) EXPECT_EQ(r.find('a'), std::string::npos);
  EXPECT_EQ(machine.text.code[TextVram::index(19, 12)], '.');
  EXPECT_EQ(ctx.screen.main_screen_clear, 1);
}

TEST(AskLine, AtMostSevenBytesOfPasswordAndEscapeLeavesTheTextAlone) {
  ShellFixture f;
  // Bytes 8 and 9 are dropped, yet the Enter after them is still accepted.
  f.host.type("123456789\r");
  char text[80] = {};
  ASSERT_EQ(ask_line(f.ctx, text, LineUse::password), 1);
  EXPECT_STREQ(text, "1234567");
  ShellFixture g;
  g.host.type("xyz\x1b");
  char kept[80] = "old";
  EXPECT_EQ(ask_line(g.ctx, kept, LineUse::password), 0);
  EXPECT_STREQ(kept, "old");
}

TEST(InputLine, TheWorkingCopyNeverGrowsPastSeventyNineBytes) {
  ShellFixture f;
  set_window(f.ctx, 16, 10, 77, 13);
  char text[80] = {};
  std::memset(text, 'c', 38);
  // The zeroed buffer ends the string here at 39 bytes, so only 79 - 39 = 40 of the 100 typed
  // bytes fit beside the terminator.
  text[38] = ' ';
  // 56 - 39 bytes fill the field, then 57 more may be typed after the view has moved.
  f.host.type(std::string(100, 'x') + "\r");
  ASSERT_EQ(input_line(f.ctx, text, 4, 3, 57, 0, 7, 0), 1);
  EXPECT_EQ(std::strlen(text), 79u);
  EXPECT_EQ(std::string(text, 39), std::string(38, 'c') + " ");
}

TEST(PickFromList, KeysMoveChooseAndCancel) {
  // The choice starts on item 1, and \x05 there wraps to the last: twice in a list of 7 gives 7,
  // then 6. Two \x18 lead to item 3. Letters continue after 9, so C is 10 + 2 = 12.
  struct Case {
    int count;
    const char* keys;
    int want;
  } cases[] = {{14, "\x05\r", 14},   {14, "C", 12}, {14, "0", 0}, {14, "\x1b", 0},
               {14, "\x18\x18 ", 3}, {14, "p", 1},  {7, "9", 9},  {7, "\x05\x05\r", 6}};
  for (const Case& c : cases) {
    ShellFixture f;
    char storage[15][16] = {};
    char* items[15] = {};
    // Items count from 1; slot 0 stays null.
    for (int i = 1; i <= 14; ++i) items[i] = storage[i];
    f.host.type(c.keys);
    EXPECT_EQ(pick_from_list(f.ctx, items, c.count, 15, 1), c.want) << c.keys;
  }
}

TEST(SelectCommand, AStoredCommandGetsABlankAndARecentTextDoesNot) {
  struct Case {
    const char* keys;
    const char* want;
  } cases[] = {{"3", "abcDIR "}, {"C", "abcrecent"}, {"\x1b", "abc"}};
  for (const Case& c : cases) {
    ShellFixture f;
    f.ctx.model.command(3) = "DIR";
    f.ctx.model.command(12) = "recent";
    f.host.type(c.keys);
    char text[80] = "abc";
    EXPECT_STREQ(select_command(f.ctx, text, 57), c.want) << c.keys;
  }
  ShellFixture f;
  f.ctx.model.command(1) = "LONGCOMMAND";
  f.host.type("1");
  char text[80] = "abcdef";
  // Six of the ten bytes are taken, so four remain: three letters of the command and the blank.
  EXPECT_STREQ(select_command(f.ctx, text, 10), "abcdefLON ");  // cut, and the blank ends at the limit
}

TEST(SelectPage, TabEditsATitleAndRewritesOnlyThatTitleInTheConfiguration) {
  DataDir d;
  d.ctx.model.page(1).title = "Office";
  d.ctx.model.page(3).title = "Games";
  d.ctx.model.page(3).entry_count = 1;
  d.ctx.model.page(3).entry(1).title = "Solitaire              ";
  d.ctx.model.page(3).entry(1).command = "SOL.EXE";
  save_configuration(d.ctx);
  const std::string before = d.read("KV_DATA.DAT");
  ASSERT_NE(before.find("Games"), std::string::npos);

  DataDir e;
  e.write("KV_DATA.DAT", before);
  ASSERT_TRUE(load_configuration(e.ctx));
  // Two steps down reach page 3, Tab opens its title, five backspaces remove "Games", and Enter
  // stores the new one. Escape then leaves the list, hence the result 0. The literal is split
  // because F is a hex digit.
  e.host.type(
      "\x18\x18\t\x08\x08\x08\x08\x08"
      "Fun\r\x1b");
  EXPECT_EQ(select_page(e.ctx, 1), 0);
  EXPECT_STREQ(e.ctx.model.page(3).title.c_str(), "Fun");
  std::string want = before;
  // The title is stored without padding, so the expected file is two bytes shorter and otherwise
  // identical.
  want.replace(want.find("Games"), 5, "Fun");
  EXPECT_EQ(e.read("KV_DATA.DAT"), want);
}

TEST(PrintItemLabel, DigitsThenLetters) {
  ShellFixture f;
  set_window(f.ctx, 1, 1, 80, 25);
  for (int n : {1, 9, 10, 14}) print_item_label(f.ctx, n);
  EXPECT_EQ(f.cells(1, 1, 12), "[1][9][A][E]");
}

}  // namespace
