// The real program, headless: where the launch files go and what may go into them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const kOneEntry =
    "*** Switch ***\nCD_BACK  = ON\nRESUME   = OFF\n\n*** Page_1 ***\n(Main\n[1]Hello\n{greet\n/hello.sh\n";

int run_in(const fs::path& dir, const std::string& keys) {
  return run_headless(dir, clock_and_keys("2026-05-03 10:00:00", keys) + " --dump-dir .",
                      ">out.txt 2>err.txt", "/usr/bin:/bin");
}

TEST(LaunchFiles, DataDirectoryWithALineFeedRefusesTheLaunchAndTheMenuStays) {
  // The menu stands in its data directory, so that directory is the one to come back to.
  const TempDir temp("korvex_lf_");
  const fs::path dir = temp.path / "data\nrm -rf x";
  fs::create_directories(dir);
  write_file(dir / "KV_DATA.DAT", kOneEntry);
  EXPECT_EQ(run_in(dir, "1{DUMP refused} {DUMP back}"), 3);
  EXPECT_FALSE(fs::exists(dir / "KV_EXE.BAT"));
  const std::string refused = read_file(dir / "refused.txt");
  EXPECT_TRUE(has(text_row(refused, 2), "ディレクトリ名に制御文字があり起動できません")) << refused;
  const std::string back = read_file(dir / "back.txt");
  EXPECT_FALSE(has(back, "制御文字")) << back;
  EXPECT_TRUE(has(back, "Hello")) << back;
}

TEST(LaunchFiles, DriveTableThatLeavesTheDataDirectoryOutStillGetsThemThere) {
  // Drive A: is another directory; no drive reaches the data directory.
  const TempDir temp("korvex_nodrive_");
  const fs::path dir = temp.path / "data", other = temp.path / "other";
  fs::create_directories(dir);
  fs::create_directories(other);
  write_file(dir / "KV_DATA.DAT", kOneEntry);
  write_file(dir / "KV_DRIVE.DAT", "A: " + other.string() + "\n");
  write_file(other / "KV_EXE.BAT", "stale\n");

  // A fresh start deletes the old launch file where kv would run it, and only there.
  write_file(dir / "KV_EXE.BAT", "stale\n");
  EXPECT_EQ(run_in(dir, ""), 3);
  EXPECT_FALSE(fs::exists(dir / "KV_EXE.BAT"));
  EXPECT_EQ(read_file(other / "KV_EXE.BAT"), "stale\n");

  // A typed command line is written there too.
  EXPECT_EQ(run_in(dir, "Gecho hi{ENTER}"), 0);
  EXPECT_TRUE(has(read_file(dir / "KV_EXE.BAT"), "\necho hi\n")) << read_file(dir / "KV_EXE.BAT");
  EXPECT_EQ(read_file(other / "KV_EXE.BAT"), "stale\n");
}

TEST(LaunchFiles, KvRunsTheLaunchOfADataDirectoryOffEveryDrive) {
  if (!fs::exists(KORVEX_KV_BINARY)) GTEST_SKIP() << "kv is not built";
  const TempDir temp("korvex_kvnodrive_");
  const fs::path dir = temp.path / "data", other = temp.path / "other";
  fs::create_directories(dir);
  fs::create_directories(other);
  write_file(dir / "KV_DATA.DAT", kOneEntry);
  write_file(dir / "KV_DRIVE.DAT", "A: " + other.string() + "\n");
  // The typed command runs on the drive shown, A:; the menu then starts again and, with the
  // key script used up, ends with code 3, which ends kv.
  const std::string command = "cd " + shell_quoted(dir.string()) + " && PATH=/usr/bin:/bin " +
                              shell_quoted(KORVEX_KV_BINARY) + " --headless " +
                              clock_and_keys("2026-05-03 10:00:00", "Gecho ran >marker.txt{ENTER}") +
                              " >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 3) << read_file(dir / "err.txt");
  EXPECT_EQ(read_file(other / "marker.txt"), "ran\n") << read_file(dir / "err.txt");
}

}  // namespace
