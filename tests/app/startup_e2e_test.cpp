// The real program, headless: the missing-configuration message, the exhausted allocation
// budget and the start-up deletion of the launch batch files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct StartupEndToEnd : ::testing::Test {
  TempDir temp{"korvex_e2e_"};
  const fs::path dir = temp.path;
  void write(const std::string& name, const std::string& text) { write_file(dir / name, text); }
  // A run of korvex headless in dir with an empty PATH, so only dir and the program's own
  // directory are searched.
  HeadlessRun run() { return std::move(HeadlessRun(dir).clock("2026-05-03 10:00:00").capture()); }
};

TEST_F(StartupEndToEnd, MissingConfigurationIsReportedAndTheMenuStillStarts) {
  HeadlessResult r = run().keys("{ENTER}").arg("NOSUCH.DAT").run();
  EXPECT_NE(r.out.find("ﾃﾞｰﾀﾌｧｲﾙが見つかりません."), std::string::npos) << r.out;
  // the key was taken by the message; the menu then waited for a key that never came
  EXPECT_EQ(r.exit_code, 3) << r.err;
}

TEST_F(StartupEndToEnd, PresentConfigurationShowsNoMessage) {
  write("KV_DATA.DAT", "*** Switch ***\n");
  HeadlessResult r = run().keys("").run();
  EXPECT_EQ(r.out.find("ﾃﾞｰﾀﾌｧｲﾙ"), std::string::npos) << r.out;
  EXPECT_EQ(r.exit_code, 3) << r.err;
}

TEST_F(StartupEndToEnd, ExhaustedHeapEndsWithTheMemoryErrorAndExitCodeOne) {
  write("KV_DATA.DAT", "*** Switch ***\n");
  HeadlessResult r = run().heap(3000).keys("{ENTER}").run();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "ﾒﾓﾘｰｴﾗｰ!");
}

TEST_F(StartupEndToEnd, FreshStartDeletesBothLaunchBatchFilesWithResumeOff) {
  write("KV_DATA.DAT", "*** Switch ***\nRESUME   = OFF\n");
  write("KV_EXE.BAT", "ECHO OFF\n");
  write("KV_EXE2.BAT", "ECHO OFF\n");
  run().keys("").run();
  EXPECT_FALSE(fs::exists(dir / "KV_EXE.BAT"));
  EXPECT_FALSE(fs::exists(dir / "KV_EXE2.BAT"));
}

TEST_F(StartupEndToEnd, ResumeOnKeepsTheLaunchBatchFileButNotTheSecond) {
  write("KV_DATA.DAT", "*** Switch ***\nRESUME   = ON\n");
  write("KV_EXE.BAT", "ECHO OFF\n");
  write("KV_EXE2.BAT", "ECHO OFF\n");
  run().keys("").run();
  EXPECT_TRUE(fs::exists(dir / "KV_EXE.BAT"));
  EXPECT_FALSE(fs::exists(dir / "KV_EXE2.BAT"));
}

// Every file under a directory, as paths relative to it.
std::vector<std::string> files_under(const fs::path& top) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(top))
    if (!e.is_directory()) out.push_back(fs::relative(e.path(), top).string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(StartWithoutConfiguration, WritesOnlyIntoTheUserDataDirectoryAndSaysWhereAfterTheQuit) {
  TempDir temp{"korvex_xdg_"};
  for (const char* d : {"cwd", "home", "xdg"}) fs::create_directories(temp / d);
  // The missing-file message takes a key; a daily memo line is saved; ESC and RETURN quit.
  const HeadlessResult r = HeadlessRun(temp / "cwd")
                               .env("HOME", (temp / "home").string())
                               .env("XDG_DATA_HOME", (temp / "xdg").string())
                               .clock("1992-12-19 10:00:00")
                               .keys("{ENTER}w{ENTER}one{F5}{ESC}{ESC}{ENTER}")
                               .capture(temp.path)
                               .run();
  ASSERT_NE(r.exit_code, -1);
  EXPECT_EQ(r.exit_code, 1) << read_file(temp / "err.txt");
  EXPECT_TRUE(files_under(temp / "cwd").empty());
  EXPECT_TRUE(files_under(temp / "home").empty());
  EXPECT_EQ(files_under(temp / "xdg"), std::vector<std::string>{"korvex/QD921219.DAY"});
  const std::string out = read_file(temp / "out.txt");
  EXPECT_NE(out.find("ﾃﾞｰﾀﾌｧｲﾙが見つかりません."), std::string::npos) << out;
  EXPECT_NE(out.find("Korvex found no KV_DATA.DAT in the current directory (" + (temp / "cwd").string() +
                     ") or along PATH;\nit keeps its data in " + (temp / "xdg" / "korvex").string() + "."),
            std::string::npos)
      << out;
}

}  // namespace

namespace {

TEST_F(StartupEndToEnd, TheResumePauseEndsItsLineAfterTheKey) {
  // Back from a program that paused (the state line's resume code 3), with the configuration
  // named: the note waits for a key, and what follows starts on a line of its own.
  write("KV_DATA.DAT", "");
  write("KV_EXE.BAT",
        "ECHO OFF\nECHO x\n:C1>\n:C2>\n:C3>\n:C4>\n:C5>\n:S>0 1 1 0 0 0 0 0 2026 5 0 0 0 3 0 0 0 0 0\n");
  HeadlessResult r = run().keys("x").arg("KV_DATA.DAT").run();
  EXPECT_EQ(r.exit_code, 3) << r.err;
  const std::string note =
      "\xe4\xbd\x95\xe3\x81\x8b\xe3\x82\xad\xe3\x83\xbc\xe3\x82\x92\xe6\x8a\xbc\xe3\x81\x97"
      "\xe3\x81\xa6\xe3\x81\x8f\xe3\x81\xa0\xe3\x81\x95\xe3\x81\x84.";  // 何かキーを押してください.
  const std::size_t at = r.out.find(note);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(at + note.size(), 1), "\n") << r.out;
}

}  // namespace
