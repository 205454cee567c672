#include "host/posix/batch_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

// Drive A: is a temporary directory holding the data directory KV, B: another directory, C:
// a drive without a medium. Commands are recorded with the host directory they would run in.
class BatchRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/kv_batch_XXXXXX";
    root_ = mkdtemp(templ);
    fs::create_directories(root_ / "kv");
    fs::create_directories(root_ / "b" / "Tools");
    session_.dos.drives = {
        {root_.string(), "kv"}, {(root_ / "b").string(), ""}, {(root_ / "gone").string(), ""}};
    session_.print = [this](const std::string& s) { output_ += s; };
    session_.wait_key = [this] { ++keys_waited_; };
    session_.run_command = [this](const std::string& command, const std::string& dir) {
      commands_.push_back(dir + " $ " + command);
      return 0;
    };
    char cwd[4096];
    saved_cwd_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  }
  void TearDown() override {
    if (chdir(saved_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_cwd_;
    fs::remove_all(root_);
  }
  BatchOutcome run(const std::string& text) {
    write_file(root_ / "kv" / "KV_EXE.BAT", text);
    return run_batch_file(session_, (root_ / "kv" / "KV_EXE.BAT").string(), {"KV_EXE"});
  }

  fs::path root_;
  std::string saved_cwd_;
  BatchSession session_;
  std::string output_;
  int keys_waited_ = 0;
  std::vector<std::string> commands_;
};

TEST_F(BatchRunner, RunsALaunchFileAndAsksForTheRestart) {
  BatchOutcome out =
      run("ECHO OFF\nECHO \x1b[2A\x1b[0J\n:C1>opt\n:S>0 1 1\n\nB:\nCD B:\\TOOLS\nrun.sh -x\n\nA:\nCD A:\\kv\n"
          "KV KV_DATA.DAT 1\nECHO never\n");
  EXPECT_TRUE(out.restart);
  EXPECT_EQ(out.arguments, (std::vector<std::string>{"KV_DATA.DAT", "1"}));
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0], (root_ / "b" / "Tools").string() + " $ run.sh -x");
  // Nothing of the launch file's own shows: the ECHO OFF line is not echoed, so the menu's
  // erasing of echoed lines has nothing to erase and is left out too.
  EXPECT_EQ(output_, "");
  EXPECT_EQ(dos_current_directory(session_.dos), "A:\\kv");
  EXPECT_EQ(dos_current_directory(session_.dos, 1), "B:\\Tools");  // one directory per drive
}

TEST_F(BatchRunner, ChainsToKvExe2WithItsParameters) {
  write_file(root_ / "kv" / "KV_EXE2.BAT", "ECHO OFF\necho %0 got %1 and %2 at 100%%\nKV KV_DATA.DAT\n");
  BatchOutcome out = run("ECHO OFF\n\nKV_EXE2 fast quiet\nECHO not reached\nKV OTHER.DAT\n");
  EXPECT_TRUE(out.restart);
  EXPECT_EQ(out.arguments, std::vector<std::string>{"KV_DATA.DAT"});
  EXPECT_NE(output_.find("KV_EXE2 got fast and quiet at 100%\n"), std::string::npos) << output_;
  EXPECT_TRUE(commands_.empty());
  EXPECT_EQ(output_.find("not reached"), std::string::npos);
}

TEST_F(BatchRunner, MissingDriveOrDirectoryIsReportedAndTheFileGoesOn) {
  BatchOutcome out = run("ECHO OFF\nC:\nCD \\NOWHERE\nZ:\nstill.sh\nKV\n");
  EXPECT_TRUE(out.restart);
  EXPECT_TRUE(out.arguments.empty());
  EXPECT_EQ(session_.dos.current_drive, 0);
  EXPECT_NE(output_.find("Invalid drive"), std::string::npos);
  EXPECT_NE(output_.find("Invalid directory"), std::string::npos);
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0], (root_ / "kv").string() + " $ still.sh");
}

TEST_F(BatchRunner, EchoLabelsRemAndPause) {
  BatchOutcome out =
      run("@ECHO OFF\r\n:label\r\nREM nothing\r\nECHO Hello world\r\nECHO.\r\nPAUSE\r\n\x1aKV\r\n");
  EXPECT_FALSE(out.restart);  // Ctrl-Z ends the file
  EXPECT_TRUE(commands_.empty());
  EXPECT_EQ(keys_waited_, 1);
  EXPECT_EQ(output_, "Hello world\n\nPress any key to continue . . .\n");
}

TEST_F(BatchRunner, EchoOnShowsEachCommandWithThePrompt) {
  run("ECHO OFF\nECHO ON\nls\n");
  EXPECT_EQ(output_, "\nA:\\kv>ls\n");
}

TEST_F(BatchRunner, EchoedLinesAreErasedOnlyWhenThereAreAny) {
  // A file without ECHO OFF echoes its lines, and the erasing escape then goes out as written;
  // once that has erased them and nothing more was echoed, a second one is left out.
  run("ls\nECHO \x1b[2A\x1b[0J\n@ECHO OFF\nECHO \x1b[2A\x1b[0J\n");
  EXPECT_EQ(output_, "\nA:\\kv>ls\n\nA:\\kv>ECHO \x1b[2A\x1b[0J\n\x1b[2A\x1b[0J\n");
}

TEST_F(BatchRunner, ACommandThatDidNotStartIsReportedAndWaitsForAKey) {
  std::vector<int> statuses = {127, 126, 1, 0};
  session_.run_command = [&](const std::string&, const std::string&) {
    int s = statuses.front();
    statuses.erase(statuses.begin());
    return s;
  };
  run("ECHO OFF\nmissing\nnot_executable\nfails\nworks\nKV\n");
  EXPECT_EQ(keys_waited_, 2);
  EXPECT_EQ(output_,
            "Bad command or file name\nPress any key to continue . . .\n"
            "Cannot run the program\nPress any key to continue . . .\n");
  // Left to the menu's own wait: the reports stay, the waits go.
  statuses = {127, 126};
  output_.clear();
  keys_waited_ = 0;
  session_.wait_after_failed_start = false;
  run("ECHO OFF\nmissing\nnot_executable\nKV\n");
  EXPECT_EQ(keys_waited_, 0);
  EXPECT_EQ(output_, "Bad command or file name\nCannot run the program\n");
}

TEST_F(BatchRunner, MissingFileEndsWithoutRestart) {
  BatchOutcome out = run_batch_file(session_, (root_ / "kv" / "NONE.BAT").string(), {"NONE"});
  EXPECT_TRUE(out.missing);
  EXPECT_FALSE(out.restart);
}

TEST(BatchParameters, SubstitutesPercentDigitsAndDoublePercent) {
  std::vector<std::string> params = {"KV_EXE2", "one", "two"};
  struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"run %1 %2", "run one two"},
      {"%0", "KV_EXE2"},
      {"x%3y", "xy"},
      {"50%%", "50%"},
      {"%x %", "%x %"},
      {"%9%1", "one"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(substitute_parameters(c.line, params), c.want) << c.line;
}

TEST(BatchParameters, ShiftJisIsShownAsUtf8) {
  EXPECT_EQ(sjis_to_utf8_lossy("\x89\xbd\x82\xa9 key"), "\xe4\xbd\x95\xe3\x81\x8b key");  // 何か
  EXPECT_EQ(sjis_to_utf8_lossy("\xff"
                               "a"),
            "\xff"
            "a");
}

TEST(BatchCommands, PlainLinesAreTheOnesTheInterpreterReadsAsWords) {
  struct {
    const char* line;
    bool plain;
  } cases[] = {
      {"true", true},
      {"run.sh -x --level=3", false},  // "=" could be an assignment
      {"./tools/run.sh -x a,b +c 50% user@host:path", true},
      {"\xe4\xbd\x95 file", true},  // UTF-8 text is a word like any other
      {"echo 'quoted'", false},
      {"echo \"quoted\"", false},
      {"echo a\\ b", false},
      {"ls > out", false},
      {"ls | wc", false},
      {"a && b", false},
      {"a; b", false},
      {"(a)", false},
      {"echo $HOME", false},
      {"echo `date`", false},
      {"ls *.txt", false},
      {"ls file?", false},
      {"ls [ab]", false},
      {"ls ~", false},
      {"echo a #comment", false},
      {"FOO=1 run", false},
      {"! run", false},
      {"{ run; }", false},
      {"exit 3", false},
      {"export A", false},
      {"if", false},
      {"cd /tmp", false},
      {"   ", false},
      {"run\x1b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_plain_command(c.line), c.plain) << c.line;
}

// Real processes: a plain command starts directly (words split, the directory and the status as
// through the interpreter), a line that needs the interpreter still gets it, and the names that
// cannot be run give the interpreter's statuses.
TEST(BatchCommands, RunDirectlyOrThroughTheInterpreterWithTheSameResults) {
  char templ[] = "/tmp/kv_cmd_XXXXXX";
  fs::path dir = mkdtemp(templ);
  write_file(dir / "probe.sh", "#!/bin/sh\necho \"$#:$1:$2\" > args.txt\nexit 5\n");
  fs::permissions(dir / "probe.sh", fs::perms::owner_all);
  write_file(dir / "plain.txt", "not a program\n");
  EXPECT_EQ(run_batch_command("./probe.sh  one\ttwo", dir.string()), 5);
  EXPECT_EQ(read_file(dir / "args.txt"), "2:one:two\n");
  EXPECT_EQ(run_batch_command("./probe.sh 'one two' > /dev/null", dir.string()), 5);
  EXPECT_EQ(read_file(dir / "args.txt"), "1:one two:\n");
  EXPECT_EQ(run_batch_command("true", dir.string()), 0);
  EXPECT_EQ(run_batch_command("false", dir.string()), 1);
  EXPECT_EQ(run_batch_command("no_such_program_kv_test 2>/dev/null", dir.string()), 127);
  EXPECT_EQ(run_batch_command("./plain.txt 2>/dev/null", dir.string()), 126);
  // The same names as plain lines: the interpreter reports them (its message on stderr).
  int saved = dup(2), null = open("/dev/null", O_WRONLY);
  dup2(null, 2);
  int missing = run_batch_command("no_such_program_kv_test", dir.string());
  int not_executable = run_batch_command("./plain.txt", dir.string());
  dup2(saved, 2);
  close(saved);
  close(null);
  EXPECT_EQ(missing, 127);
  EXPECT_EQ(not_executable, 126);
  fs::remove_all(dir);
}

TEST(CommandInterpreter, RunsInTheGivenDirectoryAndReturnsTheStatus) {
  char templ[] = "/tmp/kv_sh_XXXXXX";
  fs::path dir = mkdtemp(templ);
  EXPECT_EQ(run_command_interpreter("echo here > marker.txt", dir.string()), 0);
  EXPECT_EQ(read_file(dir / "marker.txt"), "here\n");
  EXPECT_EQ(run_command_interpreter("exit 7", dir.string()), 7);
  EXPECT_NE(run_command_interpreter("no_such_program_kv_test 2>/dev/null", dir.string()), 0);
  fs::remove_all(dir);
}

}  // namespace
