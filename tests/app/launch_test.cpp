/*
 * Runs the launch code in-process with a fake host and a real temporary directory tree, and judges
 * it by its return value, the children the host recorded and the text left in KV_EXE.BAT. A launch
 * that leaves the menu returns true or ends in a ProcessExited exception once the file is written;
 * one that keeps the menu returns false, with or without a child having run. Keys must be queued
 * before the call, because the dialogs, pauses and messages take them while it runs. The credits
 * tests stand apart: each builds its own machine and inspects a copy of the text screen.
 */
#include "app/launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/main_loop.h"
#include "data/launch_batch.h"
#include "features/context.h"
#include "features/menu/credits.h"
#include "support/files.h"
#include "support/test_host.h"

namespace fs = std::filesystem;

namespace {

const std::string kPressAKey =
    "\n\x89\xbd\x82\xa9\x83L\x81[\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2.";
// The literal is split because a hex escape takes in every hex digit that follows: joined, the A
// would become part of the \x8b escape.
const std::string kExitToReturn =
    "EXIT \x82\xc5\x95\x9c\x8b"
    "A.";

// Drive A: is a temporary directory: data directory A:\KV, the menu in A:\work, programs in
// A:\PROG. Page 2 entry 3 is current.
class Launch : public ::testing::Test {
 protected:
  // The DOS paths are upper case and the host directories lower case, so these tests also depend
  // on A:\KV being resolved to root_/kv whatever the case. mkdtemp writes the final name into its
  // argument, hence a local array and not a literal.
  void SetUp() override {
    char templ[] = "/tmp/kv_run_XXXXXX";
    root_ = mkdtemp(templ);
    for (const char* d : {"kv", "work", "prog"}) fs::create_directories(root_ / d);
    machine_.dos.drives = {{root_.string(), "work"}};
    set_test_clock(machine_, 0);
    ctx_.process.data_directory = "A:\\KV\\";
    ctx_.process.configuration_name = "KV_DATA.DAT";
    MenuData& m = ctx_.model;
    m.view.page = 2;
    m.view.entry = 3;
    m.page(2).entry_count = 3;
    m.view.calendar_year = 2026;
    m.view.calendar_month = 1;
    entry().title = "Tools";
  }
  void TearDown() override { fs::remove_all(root_); }

  MenuEntry& entry() { return ctx_.model.page(2).entry(3); }
  fs::path launch_file() { return root_ / "kv" / "KV_EXE.BAT"; }

  fs::path root_;
  Machine machine_;
  TestHost host_;
  // Stays after machine_ and host_: members are built in the order they are declared, and this one
  // is built from those two.
  Context ctx_{machine_, host_};
};

// A resident entry runs as a child of the menu, so the result is false although the command did
// run.
TEST_F(Launch, ResidentEntryWithPauseRunsTheChildAndRebuildsTheMenu) {
  entry().directory = "A:\\PROG";
  entry().command = "echo hi";
  entry().flags.resident = true;
  entry().flags.pause = true;
  host_.type("x");  // the key after the pause message
  // Inside a test body plain Launch is the fixture class, so the launch request needs the leading
  // colons.
  EXPECT_FALSE(launch_entry(ctx_, ::Launch::entry()));
  ASSERT_EQ(host_.children.size(), 1u);
  // The host records a child as its host directory, " $ " and the command; A:\PROG has become
  // root_/prog here.
  EXPECT_EQ(host_.children[0], (root_ / "prog").string() + " $ echo hi");
  EXPECT_NE(host_.passthrough_bytes.find(kPressAKey + "\n"), std::string::npos)
      << "the key ends the pause's line";
  EXPECT_TRUE(host_.keys.empty());            // the pause took its key
  EXPECT_TRUE(machine_.console.full_screen);  // the screen is the program's again
  // The child ran in A:\PROG, but the menu's own directory must be unchanged afterwards.
  EXPECT_EQ(dos_current_directory(machine_.dos), "A:\\work");
  // The state is saved for a later start with RESUME ON; nothing is launched through it.
  std::string state = read_file(launch_file());
  // The 2 and 3 agree with the current page and entry set by the fixture.
  EXPECT_NE(state.find(":S>0 2 3 "), std::string::npos);
  EXPECT_EQ(state.find("KV KV_DATA.DAT"), std::string::npos);
}

// 127 is a shell's status for a command it cannot find. The menu treats it like any other end of a
// child: one attempt, a false result and the full screen again.
TEST_F(Launch, FailingChildComesBackToTheMenu) {
  entry().command = "no_such_program";
  entry().flags.resident = true;
  host_.child_status = 127;
  EXPECT_FALSE(launch_entry(ctx_, ::Launch::entry()));
  EXPECT_EQ(host_.children.size(), 1u);
  EXPECT_TRUE(machine_.console.full_screen);
}

TEST_F(Launch, DosShellWithNothingTypedStartsAnInteractiveShell) {
  // The order counts: the dialog reads up to the carriage return, and only then does the pause
  // find its k.
  host_.type("\r");  // the execute dialog, empty
  host_.type("k");   // the pause key
  const char* before = "older";
  ctx_.model.command(14) = before;
  EXPECT_FALSE(launch_entry(ctx_, ::Launch::dos_shell()));
  ASSERT_EQ(host_.children.size(), 1u);
  // Nothing after the separator means an empty command, which the host takes as an interactive
  // shell.
  EXPECT_EQ(host_.children[0].substr(host_.children[0].size() - 3), " $ ");
  EXPECT_NE(host_.passthrough_bytes.find(kExitToReturn), std::string::npos);
  // Slot 14 holds the newest text, so recording a line moves "older" from 14 down to 13, even when
  // the new line is empty.
  EXPECT_STREQ(ctx_.model.command(13).c_str(), "older");  // the empty line is recorded as newest
  EXPECT_STREQ(ctx_.model.command(14).c_str(), "");
}

TEST_F(Launch, ColourToolRunsInTheDataDirectoryWhenKvPalIsEmpty) {
  EXPECT_FALSE(launch_entry(ctx_, ::Launch::colour_tool()));
  ASSERT_EQ(host_.children.size(), 1u);
  // The comparison is exact, so the blank after ZOZAR is part of the expected command.
  EXPECT_EQ(host_.children[0], (root_ / "kv").string() + " $ ZOZAR ");
}

// The typed text is joined to the command with one blank, "ls" and "-la" giving "ls -la", while
// the recent texts receive only what was typed.
TEST_F(Launch, OptionTextIsAddedToTheCommandAndRecorded) {
  entry().command = "ls";
  entry().flags.ask_options = true;
  host_.type("-la\r");
  ASSERT_TRUE(launch_entry(ctx_, ::Launch::entry()));
  EXPECT_NE(read_file(launch_file()).find("\nls -la\n"), std::string::npos);
  EXPECT_STREQ(ctx_.model.command(14).c_str(), "-la");
}

TEST_F(Launch, CancelledOptionDialogWritesNothingAndKeepsTheRecentTexts) {
  entry().command = "ls";
  entry().flags.ask_options = true;
  ctx_.model.command(14) = "kept";
  // ESC comes after some text has been typed, so this shows that neither the file nor the recent
  // texts are touched before the dialog is confirmed.
  host_.type("-x\x1b");
  EXPECT_FALSE(launch_entry(ctx_, ::Launch::entry()));
  EXPECT_FALSE(fs::exists(launch_file()));
  EXPECT_STREQ(ctx_.model.command(14).c_str(), "kept");
}

TEST_F(Launch, ALaunchFileThatCannotBeWrittenIsToldAndTheMenuStays) {
  entry().command = "ls";
  chmod((root_ / "kv").c_str(), 0555);
  std::string message;
  // The message is gone once its key has been taken, so it is read from inside the key callback:
  // 24 cells of row 2 from column 15, the low byte of each cell being one half-width character.
  host_.on_key = [&](uint8_t) {
    for (int c = 15; c < 15 + 24; ++c)
      message += static_cast<char>(machine_.text.code[TextVram::index(c, 2)] & 0xFF);
  };
  host_.type(" ");  // takes the message away
  EXPECT_FALSE(launch_entry(ctx_, ::Launch::entry())) << "no launch: the menu stays";
  chmod((root_ / "kv").c_str(), 0755);
  EXPECT_FALSE(fs::exists(launch_file()));
  // KV_EXE.BAT ﾊ ﾗｲﾄﾌﾟﾛﾃｸﾄｻﾚﾃｲﾏｽ
  EXPECT_EQ(message.substr(0, 13), "KV_EXE.BAT \xca ") << message;
  // A data directory on a drive that maps to no host directory.
  ctx_.process.data_directory = "C:\\KV\\";
  // The callback appends, so the first message has to be cleared before the second is collected.
  message.clear();
  host_.type(" ");
  EXPECT_FALSE(launch_entry(ctx_, ::Launch::entry()));
  // ﾃﾞｨﾚｸﾄﾘｶﾞ ｱﾘﾏｾﾝ: KV_EXE.BAT …
  EXPECT_EQ(message.substr(0, 24), "\xc3\xde\xa8\xda\xb8\xc4\xd8\xb6\xde \xb1\xd8\xcf\xbe\xdd: KV_EXE.")
      << message;
  ctx_.process.data_directory = "A:\\KV\\";

  // A cancelled option dialog is no failure: no message waits for the blank typed after ESC.
  entry().flags.ask_options = true;
  host_.on_key = nullptr;
  host_.type("\x1b ");
  EXPECT_FALSE(launch_entry(ctx_, ::Launch::entry()));
  // A message would have taken the blank and left no key; one key left proves that the cancelled
  // dialog ended the launch quietly.
  EXPECT_EQ(host_.keys.size(), 1u);
}

// The typed text must match in full and in case, and ESC refuses even a correct one. An empty
// password still asks: Enter alone passes and "x" does not.
TEST_F(Launch, PasswordDecidesTheLaunch) {
  struct {
    const char* password;
    const char* typed;
    bool launched;
  } cases[] = {
      {"abc", "abc\r", true}, {"abc", "abd\r", false}, {"abc", "ab\r", false}, {"abc", "abc\x1b", false},
      {"", "\r", true},       {"", "x\r", false},      {"Ab", "ab\r", false},
  };
  entry().command = "secret.sh";
  entry().flags.password = true;
  for (const auto& c : cases) {
    // A launch that was allowed leaves its file behind, which would make the next refused case
    // look launched.
    fs::remove(launch_file());
    ctx_.model.settings.password = c.password;
    host_.type(c.typed);
    EXPECT_EQ(launch_entry(ctx_, ::Launch::entry()), c.launched) << c.password << " / " << c.typed;
    EXPECT_EQ(fs::exists(launch_file()), c.launched) << c.typed;
  }
}

TEST_F(Launch, FunctionKeyLaunchesItsOwnCommand) {
  ctx_.model.function_key(4).command = "f4.sh";
  ASSERT_TRUE(launch_entry(ctx_, ::Launch::function_key(4)));
  EXPECT_NE(read_file(launch_file()).find("\nf4.sh\n"), std::string::npos);
}

// Letters continue the page digits, so c is 10 + 2 = 12. A reference that names no existing page
// or entry leaves the selection and the pending value as they were.
TEST_F(Launch, ProgramReferencesSelectPagesAndQueueMacros) {
  ctx_.model.page(12).entry_count = 2;
  ctx_.model.page(12).entry(2).command = "=S";
  struct {
    const char* reference;
    int page, entry, pending;
  } cases[] = {
      {"[c-2]", 12, 2, 1},  // "c" is page 12; the entry is a key macro
      {"[=S]", 2, 3, 2},    // a key macro of its own
      {"[0-1]", 2, 3, 0},   // no page 0
      {"[2-0]", 2, 3, 0},   // no entry 0
      {"[2-12]", 2, 3, 0},  // no entry 12
      {"[Z-1]", 2, 3, 0},  {"", 2, 3, 0},
  };
  for (const auto& c : cases) {
    // The first case moves to page 12, so the selection and the pending value are put back before
    // each reference.
    ctx_.model.view.page = 2;
    ctx_.model.view.entry = 3;
    ctx_.shell.pending_start_reference = 0;
    run_program_reference(ctx_, c.reference);
    EXPECT_EQ(ctx_.model.view.page, c.page) << c.reference;
    EXPECT_EQ(ctx_.model.view.entry, c.entry) << c.reference;
    EXPECT_EQ(ctx_.shell.pending_start_reference, c.pending) << c.reference;
  }
  // The loop never resets pending_key, so it still holds the key queued by the two macro cases;
  // the refused references after them did not disturb it.
  EXPECT_EQ(ctx_.shell.pending_key, 'S');
}

// The reference may also be written with blanks in place of the brackets and the dash. The end of
// the process arrives as an exception, so returning normally is the failure.
TEST_F(Launch, ProgramReferenceToABatchEntryEndsWithExitCodeZero) {
  ctx_.model.page(1).entry_count = 1;
  ctx_.model.page(1).entry(1).command = "run.sh";
  try {
    run_program_reference(ctx_, " 1 1");
    FAIL() << "the process should have ended";
  } catch (const ProcessExited& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_NE(read_file(launch_file()).find("\nrun.sh\n"), std::string::npos);
}

TEST_F(Launch, ExecuteKeyWritesTheTypedCommandAndEnds) {
  host_.type("make all\r");
  LoopPass pass;
  pass.key = 'G';
  try {
    dispatch_launch_keys(ctx_, pass);
    FAIL() << "the process should have ended";
  } catch (const ProcessExited& e) {
    EXPECT_EQ(e.code, 0);
  }
  // The file is complete although the call never returned, so it must be written before the
  // process ends.
  std::string text = read_file(launch_file());
  EXPECT_NE(text.find("\nmake all\n"), std::string::npos);
  EXPECT_NE(text.find(" 3 0 0 0 0 0\n"), std::string::npos);  // the execute dialog always pauses
  EXPECT_STREQ(ctx_.model.command(14).c_str(), "make all");
}

TEST_F(Launch, OtherKeysAreNotLaunchRows) {
  // The int casts give the braced list a single element type; with plain characters beside 0 the
  // loop would not compile.
  for (int key : {int{'A'}, int{'Q'}, int{'H'}, int{')'}, 0}) {
    LoopPass pass;
    pass.key = key;
    EXPECT_FALSE(dispatch_launch_keys(ctx_, pass)) << key;
  }
}

// A host that takes a picture of the text screen at the first wait of the animation.
class SnapshotHost : public TestHost {
 public:
  bool taken = false;
  TextVram picture;
  // Copies the screen before handing over to the base class, and only once, so later steps of the
  // animation cannot replace the first one.
  void sleep_until(Machine& m, int64_t until_us) override {
    if (!taken) {
      picture = m.text;
      taken = true;
    }
    TestHost::sleep_until(m, until_us);
  }
};

// The colours repeat after six steps: 4 gives colour 4, 7 wraps round to 1 and 10 gives 4 again.
// The logo is one step ahead of the first letter, and each further letter is one step behind.
TEST(Credits, ColoursRunAlongTheTitle) {
  struct {
    int f, logo;
    int letters[4];
  } phases[] = {{1, 5, {4, 3, 2, 1}}, {6, 4, {3, 2, 1, 6}}, {3, 1, {6, 5, 4, 3}}};
  for (const auto& p : phases) {
    EXPECT_EQ(credits_colour(p.f + 4), p.logo);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(credits_colour(p.f + 3 - i), p.letters[i]);
  }
}

TEST(Credits, AcknowledgementLineWithHeadingThenTheScreenComesBack) {
  Machine machine;
  SnapshotHost host;
  Context ctx(machine, host);
  set_test_clock(machine, 0);
  // Fills the cells under the box with a visible pattern, since blank cells could not show whether
  // the screen was restored.
  for (int c = 15; c <= 53; ++c) machine.text.set(TextVram::index(c, 12), 'M', 0xE1);
  const TextVram before = machine.text;
  machine.keys.push('x');  // a key already waiting ends the animation after its first step
  show_credits(ctx, 3);
  ASSERT_TRUE(host.taken);
  auto cells = [&](int column, int row, int n) {
    std::string s;
    for (int c = column; c < column + n; ++c)
      s += static_cast<char>(host.picture.code[TextVram::index(c, row)]);
    return s;
  };
  // Window columns 14-52, rows 10-14: window (15, 3) is screen (28, 12).
  EXPECT_EQ(cells(28, 12, 9), "Thanks to");
  EXPECT_EQ(cells(19, 13, 3), std::string(credits_line(3), 3));
  EXPECT_EQ(cells(31, 11, 4), "rvex");
  // These are the values of phase 1 in the colour table above: 5 for the logo, then 4 down to 1
  // across the four letters from column 31 to 34.
  EXPECT_EQ(attr_colour(host.picture.attr[TextVram::index(29, 11)]), 5);  // the logo in phase 1
  EXPECT_EQ(attr_colour(host.picture.attr[TextVram::index(31, 11)]), 4);
  EXPECT_EQ(attr_colour(host.picture.attr[TextVram::index(34, 11)]), 1);
  EXPECT_TRUE(machine.keys.empty());  // the key is consumed
  // The cells under the box come back.
  for (int row = 10; row <= 14; ++row)
    for (int c = 15; c <= 53; ++c)
      EXPECT_EQ(machine.text.code[TextVram::index(c, row)], before.code[TextVram::index(c, row)])
          << c << "," << row;
}

TEST(Credits, EveryLineEndsInsideTheBox) {
  // The box is drawn over pixels 104-408: its right frame takes column 51, so a line ends by 50.
  for (int n = 0; n <= 8; ++n) {
    Machine machine;
    SnapshotHost host;
    Context ctx(machine, host);
    set_test_clock(machine, 0);
    machine.keys.push('x');
    show_credits(ctx, n);
    ASSERT_TRUE(host.taken);
    int last = 0;
    // The scan runs past column 50 on purpose, so that a line that is too long is caught and not
    // cut off by the search itself.
    for (int c = 15; c <= 52; ++c)
      if (host.picture.code[TextVram::index(c, 13)] > ' ') last = c;
    EXPECT_GT(last, 19) << "line " << n << " is drawn";
    EXPECT_LE(last, 50) << "line " << n << ": " << credits_line(n);
  }
}

TEST(Credits, CopyrightLineHasNoHeading) {
  Machine machine;
  SnapshotHost host;
  Context ctx(machine, host);
  set_test_clock(machine, 0);
  machine.keys.push('x');
  show_credits(ctx, 0);
  ASSERT_TRUE(host.taken);
  // Row 12 is searched over the whole width of the box, so a heading at any column would be found.
  std::string row12, row13;
  for (int c = 15; c <= 52; ++c) row12 += static_cast<char>(host.picture.code[TextVram::index(c, 12)]);
  for (int c = 19; c < 19 + 6; ++c) row13 += static_cast<char>(host.picture.code[TextVram::index(c, 13)]);
  EXPECT_EQ(row12.find("Thanks"), std::string::npos);
  EXPECT_EQ(row13, std::string(credits_line(0), 6));
}

}  // namespace
