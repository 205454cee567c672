// The real program, headless, with a drive table that maps no drive onto the data directory:
// every data file is still read from and written to that directory, never the DOS current one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every file under dir with its text.
std::map<std::string, std::string> files_under(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = read_file(e.path());
  return out;
}

TEST(DataDirectoryOutsideTheDrives, EveryFileIsReadAndWrittenThere) {
  // The menu stands in "other", drive A:; the configuration is found along PATH in "data",
  // which no drive reaches. "other" holds files of the same names that must stay as they are.
  const TempDir temp("korvex_datadir_");
  const fs::path data = temp.path / "data", other = temp.path / "other", dumps = temp.path / "dumps";
  for (const fs::path& d : {data, other, dumps}) fs::create_directories(d);
  write_file(data / "KV_DATA.DAT",
             "*** Switch ***\nMOUSE    = OFF\nTM_SECON = OFF\n\n*** Function_Key ***\n[ 1]Sched\n/=S\n\n"
             "*** Page_1 ***\n(Main\n[1]Hello\n{greet\n/hello.sh\n");
  write_file(data / "KV_DRIVE.DAT", "A: " + other.string() + "\n");
  write_file(data / "KV_SCHED.DAT", "2026/04/01 10:00 April\n2026/05/03 10:00 Meeting\n");
  write_file(other / "KV_SCHED.DAT", "2026/05/03 11:00 Decoy\n");
  write_file(other / "QD260503.DAY", "decoy memo\n");
  const auto other_before = files_under(other);

  // Start (the change of day moves April's record to the archive), then a schedule save from
  // the day form and a save of today's memo.
  const std::string keys =
      "{DUMP start}S{WAIT 0.3}{ENTER}{DOWN}Lunch{TAB}9:30{F5}{WAIT 0.3}{ESC}{WAIT 0.3}"
      "w{ENTER}memo one{F5}{ESC}{DUMP after}";
  const std::string path = data.string() + ":/usr/bin:/bin";
  ASSERT_EQ(
      HeadlessRun(other).path(path).clock("2026-05-03 08:00:00").keys(keys).dump_dir(dumps).run().exit_code,
      3);

  // The configuration was found: its page is on the screen, today's record is the data
  // directory's.
  const std::string start = read_file(dumps / "start.txt");
  EXPECT_TRUE(has(start, "Hello")) << start;
  EXPECT_TRUE(has(start, "10:00 Meeting")) << start;
  EXPECT_FALSE(has(start, "Decoy")) << start;

  // The saves landed in the data directory...
  EXPECT_EQ(read_file(data / "KV_SCHED.DAT"), "2026/05/03 10:00 Meeting\n2026/05/03 9:30* Lunch\n");
  EXPECT_TRUE(has(read_file(data / "KV_SCHED.OLD"), "2026/04/01 10:00 April\n"));
  EXPECT_EQ(read_file(data / "QD260503.DAY").substr(0, 9), "memo one\n");
  // ...and nowhere else: the DOS current directory is as it was, file for file.
  EXPECT_EQ(files_under(other), other_before);
}

}  // namespace
