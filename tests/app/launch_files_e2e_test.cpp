// The real program, headless: where the launch files go and what may go into them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
  return HeadlessRun(dir)
      .path("/usr/bin:/bin")
      .clock("2026-05-03 10:00:00")
      .keys(keys)
      .dump_dir(".")
      .capture()
      .run()
      .exit_code;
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
  const HeadlessResult r = HeadlessRun(dir)
                               .program(KORVEX_KV_BINARY)
                               .path("/usr/bin:/bin")
                               .clock("2026-05-03 10:00:00")
                               .keys("Gecho ran >marker.txt{ENTER}")
                               .capture()
                               .run();
  EXPECT_EQ(r.exit_code, 3) << read_file(dir / "err.txt");
  EXPECT_EQ(read_file(other / "marker.txt"), "ran\n") << read_file(dir / "err.txt");
}

// A link planted at the launch file's name (kept by the start, which keeps the file for its
// resume): the menu makes a new file of its own in its place, the link's target keeps its text,
// and kv runs the menu's command.
TEST(LaunchFiles, ALinkAtTheLaunchFileIsReplacedNeverFollowed) {
  if (!fs::exists(KORVEX_KV_BINARY)) GTEST_SKIP() << "kv is not built";
  const TempDir temp("korvex_link_");
  const fs::path dir = temp.path / "data";
  fs::create_directories(dir);
  write_file(dir / "KV_DATA.DAT", "*** Switch ***\nRESUME   = ON\n\n*** Page_1 ***\n(Main\n");
  const fs::path victim = temp.path / "profile";
  write_file(victim, "the user's own file\n");
  fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(victim, dir / "KV_EXE.BAT");
  const HeadlessResult r = HeadlessRun(dir)
                               .program(KORVEX_KV_BINARY)
                               .path("/usr/bin:/bin")
                               .clock("2026-05-03 10:00:00")
                               .keys("Gecho ran >marker.txt{ENTER}")
                               .capture()
                               .merge_output()
                               .run();
  EXPECT_EQ(r.exit_code, 3) << r.out;
  EXPECT_EQ(read_file(victim), "the user's own file\n");
  EXPECT_EQ(read_file(dir / "marker.txt"), "ran\n") << r.out;
  struct stat st {};
  ASSERT_EQ(lstat((dir / "KV_EXE.BAT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A % in a directory name is a character: the program runs in its directory, the menu comes
// back to its own, and the restarted menu finds its data there.
TEST(LaunchFiles, APercentSignInADirectoryNameIsACharacter) {
  if (!fs::exists(KORVEX_KV_BINARY)) GTEST_SKIP() << "kv is not built";
  const TempDir temp("korvex_pct_");
  const fs::path dir = temp.path / "a%0b", work = temp.path / "p%1q%%";
  fs::create_directories(dir);
  fs::create_directories(work);
  std::string dos_work = "A:" + work.string();
  for (char& c : dos_work)
    if (c == '/') c = '\\';
  ASSERT_LE(dos_work.size(), 38u);
  write_file(dir / "KV_DATA.DAT", "*** Switch ***\nCD_BACK  = ON\n\n*** Page_1 ***\n(Main\n[1]Work\n{there\n<" +
                                      dos_work + "\n/echo ran >marker.txt\n");
  const HeadlessResult r = HeadlessRun(dir)
                               .program(KORVEX_KV_BINARY)
                               .path("/usr/bin:/bin")
                               .clock("2026-05-03 10:00:00")
                               .keys("1")
                               .dump_text("shown.txt")
                               .capture()
                               .merge_output()
                               .run();
  EXPECT_EQ(r.exit_code, 3) << r.out;
  EXPECT_EQ(r.out.find("Invalid directory"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(work / "marker.txt"), "ran\n") << r.out;
  EXPECT_FALSE(fs::exists(work / "shown.txt")) << "the menu came back elsewhere";
  EXPECT_TRUE(has(read_file(dir / "shown.txt"), "Work")) << read_file(dir / "shown.txt");
}

// A second account plants a link at the launch file in a shared directory with the sticky bit,
// where the user cannot replace another account's entry: the launch is refused with a message
// that says so, the link's target keeps its text and nothing runs. The superuser plays both
// accounts; elsewhere the test is skipped.
TEST(LaunchFiles, AnotherAccountsLinkInAStickyDirectoryRefusesTheLaunch) {
  if (!fs::exists(KORVEX_KV_BINARY)) GTEST_SKIP() << "kv is not built";
  if (geteuid() != 0 || std::system("command -v setpriv >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs the superuser and setpriv to act as two accounts";
  const TempDir temp("korvex_sticky_");
  fs::permissions(temp.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  const fs::path dir = temp.path / "shared";
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
  const uid_t user = 1000, other = 65534;
  write_file(dir / "KV_DATA.DAT", "*** Switch ***\nRESUME   = ON\n\n*** Page_1 ***\n(Main\n");
  write_file(dir / "victim", "the user's own file\n");
  ASSERT_EQ(chown((dir / "KV_DATA.DAT").c_str(), user, user), 0);
  ASSERT_EQ(chown((dir / "victim").c_str(), user, user), 0);
  fs::permissions(dir / "victim", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(dir / "victim", dir / "KV_EXE.BAT");
  ASSERT_EQ(lchown((dir / "KV_EXE.BAT").c_str(), other, other), 0);
  const std::string command = "cd " + shell_quoted(dir.string()) +
                              " && setpriv --reuid=1000 --regid=1000 --clear-groups env -u LANGUAGE LC_ALL=C.UTF-8 PATH=/usr/bin:/bin " +
                              shell_quoted(KORVEX_KV_BINARY) +
                              " --headless --clock '2026-05-03 10:00:00' --keys 'Gecho ran >marker.txt{ENTER}'"
                              " --dump-text shown.txt >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the menu stays and ends with the key script";
  EXPECT_EQ(read_file(dir / "victim"), "the user's own file\n");
  EXPECT_FALSE(fs::exists(dir / "marker.txt"));
  EXPECT_TRUE(fs::is_symlink(dir / "KV_EXE.BAT"));
  // The message strip, in the menu's own language of a plain locale.
  EXPECT_TRUE(has(text_row(read_file(dir / "shown.txt"), 2), "KV_EXE.BAT ﾉ ﾘﾝｸｻｷﾆﾊ ｾｰﾌﾞｼﾏｾﾝ"))
      << read_file(dir / "shown.txt");
}

}  // namespace
