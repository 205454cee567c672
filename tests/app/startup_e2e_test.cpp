// The real program, headless: the missing-configuration message, the exhausted allocation
// budget and the start-up deletion of the launch batch files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int exit_code = -1;
  std::string out, err;
};

struct StartupEndToEnd : ::testing::Test {
  TempDir temp{"korvex_e2e_"};
  const fs::path dir = temp.path;
  void write(const std::string& name, const std::string& text) { write_file(dir / name, text); }
  // Runs korvex headless in dir with an empty PATH, so only dir and the program's own
  // directory are searched.
  RunResult run(const std::string& options) {
    RunResult r;
    r.exit_code = run_headless(dir, "--clock '2026-05-03 10:00:00' " + options, ">out.txt 2>err.txt");
    r.out = read_file(dir / "out.txt");
    r.err = read_file(dir / "err.txt");
    return r;
  }
};

TEST_F(StartupEndToEnd, MissingConfigurationIsReportedAndTheMenuStillStarts) {
  RunResult r = run("--keys '{ENTER}' NOSUCH.DAT");
  EXPECT_NE(r.out.find("ﾃﾞｰﾀﾌｧｲﾙが見つかりません."), std::string::npos) << r.out;
  // the key was taken by the message; the menu then waited for a key that never came
  EXPECT_EQ(r.exit_code, 3) << r.err;
}

TEST_F(StartupEndToEnd, PresentConfigurationShowsNoMessage) {
  write("KV_DATA.DAT", "*** Switch ***\n");
  RunResult r = run("--keys ''");
  EXPECT_EQ(r.out.find("ﾃﾞｰﾀﾌｧｲﾙ"), std::string::npos) << r.out;
  EXPECT_EQ(r.exit_code, 3) << r.err;
}

TEST_F(StartupEndToEnd, ExhaustedHeapEndsWithTheMemoryErrorAndExitCodeOne) {
  write("KV_DATA.DAT", "*** Switch ***\n");
  RunResult r = run("--heap 3000 --keys '{ENTER}'");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "ﾒﾓﾘｰｴﾗｰ!");
}

TEST_F(StartupEndToEnd, FreshStartDeletesBothLaunchBatchFilesWithResumeOff) {
  write("KV_DATA.DAT", "*** Switch ***\nRESUME   = OFF\n");
  write("KV_EXE.BAT", "ECHO OFF\n");
  write("KV_EXE2.BAT", "ECHO OFF\n");
  run("--keys ''");
  EXPECT_FALSE(fs::exists(dir / "KV_EXE.BAT"));
  EXPECT_FALSE(fs::exists(dir / "KV_EXE2.BAT"));
}

TEST_F(StartupEndToEnd, ResumeOnKeepsTheLaunchBatchFileButNotTheSecond) {
  write("KV_DATA.DAT", "*** Switch ***\nRESUME   = ON\n");
  write("KV_EXE.BAT", "ECHO OFF\n");
  write("KV_EXE2.BAT", "ECHO OFF\n");
  run("--keys ''");
  EXPECT_TRUE(fs::exists(dir / "KV_EXE.BAT"));
  EXPECT_FALSE(fs::exists(dir / "KV_EXE2.BAT"));
}

}  // namespace
