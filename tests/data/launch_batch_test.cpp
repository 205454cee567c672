/*
 * Checks how a launch from the menu becomes a plan, how the plan becomes KV_EXE.BAT and sometimes
 * KV_EXE2.BAT, and how a later start reads the view state back from the first of them. The fixture
 * builds a machine whose drives are temporary host directories. A test sets an entry, function key
 * or setting, calls the writer through the shared context, then compares the file on disk with an
 * expected text and looks at the machine for side effects. Several tests share one expected file
 * on purpose, which states that their different inputs must give the same launch file.
 */
#include "data/launch_batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/launch.h"
#include "features/context.h"
#include "support/files.h"
#include "support/golden.h"
#include "support/test_host.h"

namespace fs = std::filesystem;

namespace {

// Compares a written launch file with its checked-in expected file; a mismatch leaves
// NAME.actual.BAT under the build directory (golden_actual_directory).
void expect_matches_fixture(const fs::path& actual_file, const std::string& fixture) {
  // A failed ASSERT in a helper returns from the helper alone, so the calling test goes on with
  // its next line.
  ASSERT_TRUE(fs::exists(actual_file)) << actual_file << " was not written";
  fs::path actual_name = fs::path("launch") / fixture;
  // The old extension is kept behind the inserted word: plain.KV_EXE.BAT has the extension .BAT
  // and becomes launch/plain.KV_EXE.actual.BAT.
  actual_name.replace_extension(".actual" + actual_name.extension().string());
  expect_matches_golden(fs::path(KORVEX_SOURCE_DIR) / "tests/fixtures/launch" / fixture, actual_name.string(),
                        read_file(actual_file), "launch file " + fixture);
}

// A machine whose drive A: is a fresh temporary directory: the data directory is A:\KV, the
// menu stands in A:\WORK, programs live in A:\PROG, drive B: is another directory and C: has
// no medium.
class LaunchBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name into this buffer, so it has to be a writable array and not a
    // string literal.
    char templ[] = "/tmp/kv_launch_XXXXXX";
    root_ = mkdtemp(templ);
    for (const char* d : {"kv", "work", "prog", "b"}) fs::create_directories(root_ / d);
    DosDrives& dos = machine_.dos;
    // The index in this table is the drive number: 0 is A:, 1 is B:, 2 is C:. The directory "gone"
    // is not among those created above, which is what leaves C: without a medium. The current
    // directory "work" is in lower case and comes back that way in the checks for A:\work.
    dos.drives = {{root_.string(), "work"}, {(root_ / "b").string(), ""}, {(root_ / "gone").string(), ""}};
    dos.current_drive = 0;
    // Upper case here and lower case "kv" on the host: the tests depend on DOS names being matched
    // to host names without regard to case.
    ctx_.process.data_directory = "A:\\KV\\";
    ctx_.process.configuration_name = "KV_DATA.DAT";
    ctx_.process.current_drive = 0;
    MenuData& m = ctx_.model;
    // The recent texts go to commands 10 to 14. The empty fourth one makes sure that a blank text
    // keeps its place between its neighbours on the way through the file.
    const char* recent[] = {"a", "b", "c", "", "e"};
    for (int i = 0; i < 5; ++i) m.command(10 + i) = recent[i];
    ViewState& v = m.view;
    // Page and entry must agree with the entry() helper below, because Launch::entry() carries no
    // numbers and the launch takes them from the view.
    v.page = 2;
    v.entry = 3;
    v.window2_help = true;
    v.window3_sysinfo = true;
    v.calendar_year = 2026;
    v.calendar_month = 12;
    v.maxim_number = 5;
    v.fkeys_ten = true;
    // The same position as the start value of the view state, so the state line comes out alike
    // whether the mouse is on or off.
    machine_.mouse.x = 628;
    machine_.mouse.y = 0;
  }
  // remove_all deletes symbolic links themselves and does not follow them, so the test that plants
  // links needs no cleaning of its own.
  void TearDown() override { fs::remove_all(root_); }

  // The entry that Launch::entry() starts, as long as a test leaves view.page at 2 and view.entry
  // at 3.
  MenuEntry& entry() { return ctx_.model.page(2).entry(3); }
  // Host path of a file in the data directory, used to plant files and to look at results without
  // going through the DOS drive table.
  fs::path data(const char* name) { return root_ / "kv" / name; }

  fs::path root_;
  Machine machine_;
  TestHost host_;
  // Has to stay below machine_ and host_: members are built in the order of declaration, and the
  // context is made from both. What SetUp later changes in machine_ is seen through it.
  Context ctx_{machine_, host_};
};

// One plan per launch, read by the refusal, the option question and the writer alike.
TEST_F(LaunchBatch, ALaunchIsPlannedOnceWithEverythingItsReadersAsk) {
  // The argument makes this a batch file with parameters, the case that needs a second launch
  // file; the plan holds just "build.bat" as its command.
  entry().command = "build.bat release";
  entry().directory = "A:\\PROG";
  entry().flags.ask_options = true;
  FunctionKeyEntry& key = ctx_.model.function_key(13);
  key.command = "vi";
  key.directory = "B:\\";
  key.flags.pause = true;
  ctx_.model.settings.saver_command = "saver.sh";
  // Expected plan for one kind of launch. The question is the command line with one blank added,
  // or empty when there is no command; the pause code is 3 with a pause and 2 without.
  struct Case {
    const char* what;
    Launch launch;
    bool asks_options;
    const char* question;
    int pause_code;
    const char* directory;
    const char* command;
  } cases[] = {
      {"the entry asks and goes to its directory", Launch::entry(), true, "build.bat release ", 2, "A:\\PROG",
       "build.bat"},
      {"a function key with a pause", Launch::function_key(13), false, "vi ", 3, "B:\\", "vi"},
      {"the saver has no directory of its own", Launch::saver(), false, "saver.sh ", 2, "", "saver.sh"},
      {"the execute dialog starts empty and pauses", Launch::execute_line(), true, "", 3, "", ""},
  };
  for (const Case& c : cases) {
    // Planning needs no file: build.bat, vi and saver.sh exist nowhere on the test drives, and
    // still no plan is refused.
    const LaunchPlan plan = plan_launch(ctx_, c.launch);
    EXPECT_EQ(plan.launch, c.launch) << c.what;
    EXPECT_FALSE(plan.refused) << c.what;
    EXPECT_EQ(plan.asks_options, c.asks_options) << c.what;
    EXPECT_EQ(plan.question, c.question) << c.what;
    EXPECT_EQ(plan.pause_code, c.pause_code) << c.what;
    EXPECT_STREQ(plan.directory, c.directory) << c.what;
    EXPECT_STREQ(plan.command, c.command) << c.what;
  }
  // The answer to the option question replaces the command line: a batch file with arguments
  // runs from the second launch file, which gets them as its parameters.
  LaunchPlan plan = plan_launch(ctx_, Launch::entry());
  // True because of the words "build.bat release". The answer below names a program instead, so
  // the plan has to work out the kind again and drop the second file.
  EXPECT_TRUE(plan.second_batch);
  answer_launch_question(plan, "tool.exe -v");
  EXPECT_STREQ(plan.command, "tool.exe");
  // The arguments keep their leading blank, so command and arguments joined give back the typed
  // line: "tool.exe" and " -v".
  EXPECT_EQ(plan.arguments, " -v");
  EXPECT_EQ(plan.command_kind, CommandKind::program);
  EXPECT_FALSE(plan.second_batch);
  // A refused plan writes nothing.
  entry().directory = "A:\\PR\nOG";
  // A known old text, so that a file left untouched can be told from one that was rewritten.
  write_file(data("KV_EXE.BAT"), "old\n");
  const LaunchPlan refused = plan_launch(ctx_, Launch::entry());
  EXPECT_TRUE(refused.refused);
  EXPECT_FALSE(write_launch_batch(ctx_, refused));
  EXPECT_EQ(read_file(data("KV_EXE.BAT")), "old\n");
}

TEST_F(LaunchBatch, EntryWithDirectoryChangesThereAndComesBack) {
  entry().directory = "A:\\PROG";
  entry().command = "hello.sh -v";
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::entry()));
  expect_matches_fixture(data("KV_EXE.BAT"), "plain.KV_EXE.BAT");
  // hello.sh has an argument too, but it is no .bat file, so it runs from the first file directly.
  EXPECT_FALSE(fs::exists(data("KV_EXE2.BAT")));
  // The menu's own place is back where it was.
  EXPECT_EQ(machine_.dos.current_drive, 0);
  EXPECT_EQ(dos_current_directory(machine_.dos), "A:\\work");
}

TEST_F(LaunchBatch, EntryWithoutDirectoryRunsOnTheDriveShown) {
  entry().command = "hello.sh";
  // Drive number 1 is B:. It decides where the command runs, while the current drive of the
  // machine must still be 0 afterwards.
  ctx_.model.view.drive_shown = 1;
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::entry()));
  expect_matches_fixture(data("KV_EXE.BAT"), "no_directory.KV_EXE.BAT");
  EXPECT_EQ(machine_.dos.current_drive, 0);
}

TEST_F(LaunchBatch, CdBackOffKeepsTheStartDriveLineOnly) {
  entry().directory = "A:\\PROG";
  entry().command = "hello.sh -v";
  // The entry is the same as in the test with the fixture plain.KV_EXE.BAT, so the two expected
  // files differ just by what this setting controls.
  ctx_.model.settings.cd_back = false;
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::entry()));
  expect_matches_fixture(data("KV_EXE.BAT"), "cd_back_off.KV_EXE.BAT");
}

TEST_F(LaunchBatch, BatchFileWithArgumentsIsCopiedIntoTheChainedFile) {
  // The text has DOS line ends and a closing 0x1A, the DOS end-of-file mark, so the copy has to
  // deal with both. %1 and %2 are meant for the arguments "fast" and "quiet".
  write_file(root_ / "prog" / "build.bat", "echo building %1\r\nmake %2\r\n\x1a");
  entry().directory = "A:\\PROG";
  entry().command = "build.bat fast quiet";
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::entry()));
  expect_matches_fixture(data("KV_EXE.BAT"), "batch_args.KV_EXE.BAT");
  expect_matches_fixture(data("KV_EXE2.BAT"), "batch_args.KV_EXE2.BAT");
  EXPECT_EQ(dos_current_directory(machine_.dos), "A:\\work");
}

TEST_F(LaunchBatch, BatchFileIsFoundAlongPath) {
  // The name on disk is Tool.BAT and the command says TOOL.BAT, so the search along PATH must
  // ignore case as well.
  write_file(root_ / "b" / "Tool.BAT", "echo from path\n");
  const char* old = std::getenv("PATH");
  // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  setenv("PATH", (root_ / "b").c_str(), 1);
  entry().command = "TOOL.BAT";
  bool ok = write_launch_batch(ctx_, Launch::entry());
  // PATH belongs to the whole process. It is put back before the first ASSERT, since a failing one
  // would leave the test and pass the changed value on to later tests.
  setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(ok);
  std::string text = read_file(data("KV_EXE.BAT"));
  // Without arguments the text of the batch file goes straight into KV_EXE.BAT in place of the
  // command; with arguments it goes into KV_EXE2.BAT.
  EXPECT_NE(text.find("A:\n\necho from path\n\n\n"), std::string::npos) << text;
}

TEST_F(LaunchBatch, BatchFileThatIsNotFoundIsWrittenAsACommand) {
  entry().command = "absent.bat";
  // A batch file that cannot be found is no failure of the writer: the call succeeds and the name
  // goes into the file as typed.
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::entry()));
  EXPECT_NE(read_file(data("KV_EXE.BAT")).find("A:\n\nabsent.bat\n\n"), std::string::npos);
}

TEST_F(LaunchBatch, NamedBlockOfKvBatIsCopiedIgnoringCase) {
  // One block stands before the wanted one and a line follows its closing //, so a copy that
  // starts too early or runs on too long shows up. "#BUILD" has to find "#Build".
  write_file(data("KV_BAT.DAT"), "#other\necho other\n//\n#Build\necho one\necho two\n//\necho after\n");
  entry().command = "#BUILD";
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::entry()));
  expect_matches_fixture(data("KV_EXE.BAT"), "named_block.KV_EXE.BAT");
}

TEST_F(LaunchBatch, MissingBlockOrFileLeavesNoCommandButTheRestartLine) {
  entry().command = "#NONE";
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::entry()));  // no KV_BAT.DAT at all
  expect_matches_fixture(data("KV_EXE.BAT"), "missing_block.KV_EXE.BAT");
  // Now the file exists but has no block of that name. The expected text stays the same, so a
  // missing block and a missing file must end alike.
  write_file(data("KV_BAT.DAT"), "#other\necho other\n");
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::entry()));
  expect_matches_fixture(data("KV_EXE.BAT"), "missing_block.KV_EXE.BAT");
}

TEST_F(LaunchBatch, FepModeSwitchChainsThroughKvExe2) {
  write_file(data("KV_FEP.DAT"),
             "(ATOK\n(KANA\n*** FEP_1\n<A\nfep1 on\n<D\nfep1 off\n*** FEP_2\n<A\nfep2 on\n<D\nfep2 off\n");
  ctx_.model.settings.fep = true;
  // The default mode 1 differs from the entry's mode 2 set below. That difference is what calls
  // for the switch and the second file; equal modes give neither, as a later test shows.
  ctx_.model.settings.default_fep_mode = 1;
  entry().command = "edit";
  entry().flags.fep_mode = 2;
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::entry()));
  expect_matches_fixture(data("KV_EXE.BAT"), "fep.KV_EXE.BAT");
  expect_matches_fixture(data("KV_EXE2.BAT"), "fep.KV_EXE2.BAT");
}

// Links planted at both launch files' names while the menu runs: each is replaced by a new
// file of the menu's own (0600), the links' targets keep their text, and the identities the menu
// hands to kv are those of the files now at the names.
TEST_F(LaunchBatch, LinksAtTheLaunchFilesAreReplacedAndTheNewFilesHandedToKv) {
  // Shorter than the build.bat of the test that made the expected files. KV_EXE.BAT must match
  // nevertheless, since the copied text belongs in KV_EXE2.BAT, which is therefore not compared
  // here.
  write_file(root_ / "prog" / "build.bat", "echo building %1\n");
  entry().directory = "A:\\PROG";
  entry().command = "build.bat fast quiet";
  for (const char* name : {"KV_EXE.BAT", "KV_EXE2.BAT"}) {
    // The targets lie outside the data directory and hold a known text, so a write that followed
    // the link would be noticed.
    write_file(root_ / (std::string("victim_") + name), "theirs\n");
    fs::create_symlink(root_ / (std::string("victim_") + name), data(name));
  }
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::entry()));
  expect_matches_fixture(data("KV_EXE.BAT"), "batch_args.KV_EXE.BAT");
  for (const char* name : {"KV_EXE.BAT", "KV_EXE2.BAT"}) {
    EXPECT_EQ(read_file(root_ / (std::string("victim_") + name)), "theirs\n") << name;
    struct stat st {};
    // lstat and not stat: stat would follow a link and report on its target, and a link still in
    // place would pass as a regular file.
    ASSERT_EQ(lstat(data(name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    // The mask removes the file type bits and leaves the permissions; 0600 is reading and writing
    // for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    const FileStamp* handed = machine_.handed.find(name);
    ASSERT_NE(handed, nullptr) << name;
    // Device and inode together identify a file on the host, whatever its name, so a file put at
    // the name afterwards would not match.
    EXPECT_EQ(handed->device, static_cast<uint64_t>(st.st_dev)) << name;
    EXPECT_EQ(handed->inode, static_cast<uint64_t>(st.st_ino)) << name;
  }
  // A launch that writes no second file hands none over, and a deleted file is no longer handed.
  entry().directory = "";
  // The launch before this one handed over a KV_EXE2.BAT. Its identity must be dropped now, or a
  // file that this launch did not write would still count as handed.
  entry().command = "hello.sh";
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::entry()));
  EXPECT_EQ(machine_.handed.find("KV_EXE2.BAT"), nullptr);
  delete_launch_file(ctx_, "KV_EXE.BAT");
  EXPECT_EQ(machine_.handed.find("KV_EXE.BAT"), nullptr);
}

TEST_F(LaunchBatch, FepOffOrDefaultModeWritesNoFepLinesAndNoChain) {
  write_file(data("KV_FEP.DAT"), "*** FEP_1\n<A\nfep1 on\n<D\nfep1 off\n");
  entry().command = "hello.sh";
  // Drive and command are those of the test without a directory, so both rounds can be held
  // against its expected file.
  ctx_.model.view.drive_shown = 1;
  // Round 0 turns FEP off while the entry asks for mode 1; round 1 turns it on and lets the entry
  // fall back to the default, also 1. Neither leaves anything to switch.
  for (int setting = 0; setting < 2; ++setting) {
    ctx_.model.settings.fep = setting == 1;
    ctx_.model.settings.default_fep_mode = 1;
    entry().flags.fep_mode = setting == 1 ? -1 : 1;  // -1: ST_FEP applies
    ASSERT_TRUE(write_launch_batch(ctx_, Launch::entry()));
    expect_matches_fixture(data("KV_EXE.BAT"), "no_directory.KV_EXE.BAT");
    EXPECT_FALSE(fs::exists(data("KV_EXE2.BAT")));
  }
}

TEST_F(LaunchBatch, StateOnlyWritesEchoRecentTextsAndStateLine) {
  entry().flags.pause = true;
  // The resume state goes to the same KV_EXE.BAT as a launch, but without the command; this text
  // would show in the comparison if it were written.
  entry().command = "never written";
  ASSERT_TRUE(write_resume_state(ctx_, Launch::entry()));
  expect_matches_fixture(data("KV_EXE.BAT"), "state_only.KV_EXE.BAT");
}

TEST_F(LaunchBatch, SaverRunsInTheMenusOwnDirectory) {
  // The command comes from the settings, and the plan for the saver carries an empty directory, so
  // the entry of the page plays no part.
  ctx_.model.settings.saver_command = "saver.sh -t 5";
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::saver()));
  expect_matches_fixture(data("KV_EXE.BAT"), "saver.KV_EXE.BAT");
}

TEST_F(LaunchBatch, FunctionKeyUsesItsOwnCommandAndDirectory) {
  FunctionKeyEntry& key = ctx_.model.function_key(13);
  key.directory = "A:\\PROG";
  key.command = "hello.sh -v";
  // A decoy: the key has the directory and command of the plain test, so the result must equal
  // that expected file and hold nothing of the entry.
  entry().command = "other";
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::function_key(13)));
  expect_matches_fixture(data("KV_EXE.BAT"), "plain.KV_EXE.BAT");
}

TEST_F(LaunchBatch, DriveWithoutMediumIsNotSelectedByTheMenu) {
  entry().directory = "C:\\TOOLS";
  entry().command = "run";
  // The missing medium does not stop the writing. The launch file is still made, and the menu
  // stays on A: in its own directory.
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::entry()));
  expect_matches_fixture(data("KV_EXE.BAT"), "no_medium.KV_EXE.BAT");
  EXPECT_EQ(machine_.dos.current_drive, 0);
  EXPECT_EQ(dos_current_directory(machine_.dos), "A:\\work");
}

TEST_F(LaunchBatch, UnwritableDataDirectoryReportsFailure) {
  // No such directory exists below the root of A:, and the writer has to return false instead of
  // creating it.
  ctx_.process.data_directory = "A:\\MISSING\\";
  entry().command = "hello.sh";
  EXPECT_FALSE(write_launch_batch(ctx_, Launch::entry()));
}

// A control byte in a directory that would go into a line of the launch file: the launch is
// refused with a message (one key closes it), nothing is written and the old file stays.
TEST_F(LaunchBatch, ControlByteInADirectoryLineRefusesTheLaunch) {
  // One attempt to launch with a given pair of directories. The cases that are launched show that
  // a control byte matters just where its directory would really be written.
  struct Case {
    const char* what;
    // The last case has 0x5C as the second byte of a double-byte character. That is also the code
    // of the backslash, but neither it nor the bytes from 0x80 up are control bytes.
    std::string entry_directory;
    std::string menu_directory;  // the current directory of drive A:, the one to come back to
    bool cd_back;
    Launch launch;
    bool launched;
  } cases[] = {
      {"line feed in the entry's directory", "A:\\PROG\nrm -rf x", "work", true, Launch::entry(), false},
      {"carriage return in the entry's directory", "A:\\PROG\rx", "work", true, Launch::entry(), false},
      {"Ctrl-Z in the entry's directory", "A:\\PR\x1aOG", "work", true, Launch::entry(), false},
      {"tab in the entry's directory", "A:\\PR\tOG", "work", true, Launch::entry(), false},
      {"DEL in the entry's directory", "A:\\PR\x7fOG", "work", true, Launch::entry(), false},
      {"line feed in the directory to come back to", "A:\\PROG", "wo\nrk", true, Launch::entry(), false},
      {"the saver comes back there even with CD_BACK OFF", "", "wo\nrk", false, Launch::saver(), false},
      {"with CD_BACK OFF the directory to come back to is not written", "A:\\PROG", "wo\nrk", false,
       Launch::entry(), true},
      {"a directory without a drive is not written", "PR\nOG", "work", true, Launch::entry(), true},
      {"double-byte names hold no control byte", "A:\\\x83\x5c\x83t\x83g", "\x95\x5c", true, Launch::entry(),
       true},
  };
  for (const Case& c : cases) {
    write_file(data("KV_EXE.BAT"), "old\n");
    entry().directory = c.entry_directory.c_str();
    entry().command = "hello.sh";
    // Set anew for each case, because this is the directory the launch file would lead back to.
    machine_.dos.drives[0].current = c.menu_directory;
    ctx_.model.settings.cd_back = c.cd_back;
    ctx_.model.settings.saver_command = "saver.sh";
    host_.keys.clear();
    // Exactly one key waits. A refusal shows a message that uses it up; a launch without a message
    // leaves it, so the count of keys below tells whether a message appeared.
    host_.type(" ");
    EXPECT_EQ(batch_launch(ctx_, c.launch), c.launched) << c.what;
    const std::string written = read_file(data("KV_EXE.BAT"));
    if (c.launched) {
      EXPECT_NE(written, "old\n") << c.what;
      EXPECT_EQ(written.find('\r'), std::string::npos) << c.what;
      // "\nrk" is the second half of "wo\nrk". Finding it would mean that the directory had been
      // written and split into a line of its own.
      EXPECT_EQ(written.find("\nrk"), std::string::npos) << c.what;
      EXPECT_EQ(host_.keys.size(), 1u) << c.what << ": no message was shown";
    } else {
      EXPECT_EQ(written, "old\n") << c.what;
      EXPECT_TRUE(host_.keys.empty()) << c.what << ": the message waits for a key";
    }
    EXPECT_EQ(machine_.dos.current_drive, 0) << c.what;
  }
}

// The launch files live in the host directory of the configuration, whatever the drive table
// maps: here no drive reaches the data directory at all, and the DOS form of it is empty.
TEST_F(LaunchBatch, LaunchFilesLiveInTheConfigurationsHostDirectoryEvenOffEveryDrive) {
  char templ[] = "/tmp/kv_unmapped_XXXXXX";
  // Lies beside root_ and not below it, so none of the three drives leads there. TearDown does not
  // know it, hence the removal at the end of the test.
  const fs::path unmapped = mkdtemp(templ);
  ctx_.process.data_host_directory = unmapped.string();
  ctx_.process.data_directory = "";
  write_file(root_ / "work" / "KV_EXE.BAT", "stale\n");  // where the DOS form would lead
  entry().command = "hello.sh";
  ASSERT_TRUE(write_launch_batch(ctx_, Launch::entry()));
  EXPECT_NE(read_file(unmapped / "KV_EXE.BAT").find("hello.sh"), std::string::npos);
  EXPECT_EQ(read_file(root_ / "work" / "KV_EXE.BAT"), "stale\n");
  // 2 is the code for a launch without a pause, so reading must have found the new file; the stale
  // one has no state line.
  EXPECT_EQ(read_resume_state(ctx_), 2) << "the state is read back from the same place";

  // Deleting has to follow the same rule as writing: the file of the same name in the current
  // directory of A: stays.
  delete_launch_file(ctx_, "KV_EXE.BAT");
  EXPECT_FALSE(fs::exists(unmapped / "KV_EXE.BAT"));
  EXPECT_TRUE(fs::exists(root_ / "work" / "KV_EXE.BAT"));
  fs::remove_all(unmapped);
}

// The resume round trip: what a launch writes, the next start reads back.
TEST_F(LaunchBatch, ResumeStateRoundTrip) {
  ViewState& v = ctx_.model.view;
  v.drive_shown = 1;
  v.fkey_second_half = true;
  v.window1_calendar = true;
  v.schedule_windows_swapped = true;
  // Two different values, so that halves stored in the wrong order would be noticed.
  v.schedule_second_half = {true, false};
  v.event_text_shown = true;
  v.mouse_x = 300;
  v.mouse_y = 200;
  machine_.mouse.x = 5;  // the driver's own position is not what the line carries
  machine_.mouse.y = 6;
  ctx_.model.settings.mouse = true;
  entry().flags.pause = true;
  ASSERT_TRUE(write_resume_state(ctx_, Launch::entry()));

  // The second machine shares just the drive table with the first, and its view starts untouched,
  // so the values checked below can come from the file alone.
  Machine machine2;
  machine2.dos = machine_.dos;
  TestHost host2;
  Context fresh(machine2, host2);
  fresh.process.data_directory = "A:\\KV\\";
  // The return value is the pause code of the state line, 3 here because the entry pauses.
  EXPECT_EQ(read_resume_state(fresh), 3);
  // kv reads the same code from the file's text before it runs it.
  EXPECT_EQ(launch_text_pause_code(read_file(data("KV_EXE.BAT"))), 3);
  const ViewState& r = fresh.model.view;
  EXPECT_EQ(r.drive_shown, 1);
  EXPECT_EQ(r.page, 2);
  EXPECT_EQ(r.entry, 3);
  EXPECT_TRUE(r.fkey_second_half);
  EXPECT_TRUE(r.window2_help);
  EXPECT_TRUE(r.window1_calendar);
  EXPECT_TRUE(r.window3_sysinfo);
  EXPECT_TRUE(r.schedule_windows_swapped);
  EXPECT_EQ(r.calendar_year, 2026);
  EXPECT_EQ(r.calendar_month, 12);
  EXPECT_EQ(r.mouse_x, 300);
  EXPECT_EQ(r.mouse_y, 200);
  EXPECT_EQ(r.maxim_number, 5);
  EXPECT_TRUE(r.schedule_second_half[0]);
  EXPECT_FALSE(r.schedule_second_half[1]);
  EXPECT_TRUE(fresh.model.settings.mouse);
  EXPECT_TRUE(r.fkeys_ten);
  EXPECT_TRUE(r.event_text_shown);
  const char* recent[] = {"a", "b", "c", "", "e"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(fresh.model.command(10 + i).c_str(), recent[i]);
}

TEST_F(LaunchBatch, MouseOffCarriesTheViewStatesStartPosition) {
  // Without the mouse the driver reports 0, 0; the view state keeps its start value 628, 0.
  machine_.mouse.x = 0;
  // If the line took the driver's position here, it would carry 0, 0 and differ from the expected
  // file, which it shares with the test where the driver reports 628, 0.
  machine_.mouse.y = 0;
  ctx_.model.settings.mouse = false;
  entry().flags.pause = true;
  ASSERT_TRUE(write_resume_state(ctx_, Launch::entry()));
  expect_matches_fixture(data("KV_EXE.BAT"), "state_only.KV_EXE.BAT");
}

TEST_F(LaunchBatch, MissingLaunchFileChangesNothing) {
  // 0 means that no usable state was found. View and recent texts must then stay as SetUp left
  // them.
  EXPECT_EQ(read_resume_state(ctx_), 0);
  EXPECT_EQ(ctx_.model.view.page, 2);
  EXPECT_STREQ(ctx_.model.command(10).c_str(), "a");
}

// Truncated or foreign launch files: never a crash, and a state the menu did not write is not
// taken over (page and entry stay as they were).
TEST_F(LaunchBatch, TruncatedOrForeignLaunchFileGivesTheDefaults) {
  struct Case {
    const char* name;
    // A std::string with an explicit length, because the binary case begins with a NUL byte, where
    // a C string would end.
    std::string text;
    // The pause code is the 14th number of the state line: 2 in the whole state, 7 in the unknown
    // one. The value 18446744073709551618 is 2 once cut to 64 bits, so it must be turned down
    // before that happens.
    int16_t code;
    // The page is the second number. The short line gives 0 as its code and yet sets page 7, as
    // that number stands before the line breaks off; where 2 is expected, the page must not
    // change.
    int page;
  } cases[] = {
      {"empty", "", 0, 2},
      {"echo lines only", "ECHO OFF\nECHO x\n", 0, 2},
      {"no state line", "ECHO OFF\nECHO x\n:C1>p\n:C2>q\n:C3>r\n:C4>s\n:C5>t\n", 0, 2},
      {"short state line", "ECHO OFF\nECHO x\n:C1>p\n:C2>q\n:C3>r\n:C4>s\n:C5>t\n:S>0 7 4 0 0\n", 0, 7},
      {"page out of range",
       "ECHO OFF\nECHO x\n:C1>\n:C2>\n:C3>\n:C4>\n:C5>\n:S>0 99 3 0 0 0 0 0 2026 1 0 0 0 2 0 0 0 0 0\n", 0,
       2},
      {"unknown pause code",
       "ECHO OFF\nECHO x\n:C1>\n:C2>\n:C3>\n:C4>\n:C5>\n:S>0 5 3 0 0 0 0 0 2026 1 0 0 0 7 0 0 0 0 0\n", 0, 2},
      {"a user's own batch file", "@echo off\r\ncd \\games\r\nplay.exe\r\n", 0, 2},
      {"binary", std::string("\x00\xff\x1b>\x80\n\n\n\n\n\n\n\n:S>", 17) + std::string(300, '9'), 0, 2},
      // 4294967300 is 4 once cut to 32 bits, -4294967295 is 1: neither may pass as a page.
      {"page beyond 32 bits",
       "ECHO OFF\nECHO x\n:C1>\n:C2>\n:C3>\n:C4>\n:C5>\n:S>0 4294967300 3 0 0 0 0 0 2026 1 0 0 0 2 0 0 0 0 "
       "0\n",
       0, 2},
      {"negative page beyond 32 bits",
       "ECHO OFF\nECHO x\n:C1>\n:C2>\n:C3>\n:C4>\n:C5>\n:S>0 -4294967295 3 0 0 0 0 0 2026 1 0 0 0 2 0 0 0 0 "
       "0\n",
       0, 2},
      {"pause code beyond 64 bits",
       "ECHO OFF\nECHO x\n:C1>\n:C2>\n:C3>\n:C4>\n:C5>\n:S>0 5 3 0 0 0 0 0 2026 1 0 0 0 "
       "18446744073709551618 0 0 0 0 0\n",
       0, 2},
      {"whole state",
       "ECHO OFF\nECHO x\n:C1>\n:C2>\n:C3>\n:C4>\n:C5>\n:S>0 5 3 0 0 0 0 0 2026 1 0 0 0 2 0 0 0 0 0\n", 2, 5},
  };
  for (const Case& c : cases) {
    // The case with the short line leaves page 7 behind, so the starting page is set again before
    // each text.
    ctx_.model.view.page = 2;
    write_file(data("KV_EXE.BAT"), c.text);
    EXPECT_EQ(read_resume_state(ctx_), c.code) << c.name;
    EXPECT_EQ(ctx_.model.view.page, c.page) << c.name;
  }
}

TEST_F(LaunchBatch, RecentTextsAreTakenAfterTheFirstMarkAndCutTo53Bytes) {
  std::string long_text(200, 'x');
  // The texts are found by their place after the two echo lines. The third one has no mark and
  // must empty command 12, which held "c" before.
  write_file(data("KV_EXE.BAT"), "ECHO OFF\nECHO x\n:C1>a>b\n:C2>" + long_text + "\nno mark\n:C4>\n:C5>z\n");
  // Without a state line the result is 0, but the recent texts are taken over all the same.
  EXPECT_EQ(read_resume_state(ctx_), 0);
  EXPECT_STREQ(ctx_.model.command(10).c_str(), "a>b");
  EXPECT_EQ(ctx_.model.command(11).size(), 53u);
  EXPECT_STREQ(ctx_.model.command(12).c_str(), "");
  EXPECT_STREQ(ctx_.model.command(14).c_str(), "z");
}

}  // namespace
