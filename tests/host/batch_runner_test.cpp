#include "host/posix/batch_runner.h"
#include "support/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
  // Only the ECHO OFF line itself is echoed (blank line and prompt), which the escape hides.
  EXPECT_EQ(output_, "\nA:\\kv>ECHO OFF\n\x1b[2A\x1b[0J\n");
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
  EXPECT_NE(output_.find("\nA:\\kv>ls\n"), std::string::npos) << output_;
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
