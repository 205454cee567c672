// The real program with a FIFO, a directory or a device under the name of a data file: the start
// and the change of day finish, and what stands under the name is left as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDataFiles[] = {
    "KV_DATA.DAT",  "KV_SCHED.DAT", "KV_SCHED.OLD", "KV_SCHED.TMP", "KV_EVENT.DAT", "KV_MAXIM.DAT",
    "KV_COLOR.DAT", "KV_W_COL.DAT", "KV_FEP.DAT",   "KV_BAT.DAT",   "KV_DRIVE.DAT", "KV_EXE.BAT",
    "KV_EXE2.BAT",  "KV_MEMO1.DAT", "QD261220.DAY", "QD261221.DAY",
};

TEST(SpecialFiles, AFifoUnderEachDataFileNameNeitherStopsTheStartNorTheChangeOfDay) {
  for (const char* name : kDataFiles) {
    SCOPED_TRACE(name);
    TempDir temp{"korvex_fifo_"};
    temp.copy_from(fs::path(KORVEX_SOURCE_DIR) / "demo");
    const std::string schedule = read_file(temp / "KV_SCHED.DAT");
    fs::remove(temp / name);
    ASSERT_EQ(mkfifo((temp / name).c_str(), 0600), 0);
    // The clock passes midnight: today's records go to the archive.
    const HeadlessResult r = HeadlessRun(temp.path)
                                 .clock("2026-12-20 23:59:57")
                                 .keys("{WAIT 5}")
                                 .arg("KV_DATA.DAT")
                                 .time_limit(20)
                                 .run();
    EXPECT_EQ(r.exit_code, 3);
    // The start removes launch files left behind; every other name keeps its FIFO.
    struct stat st {};
    const bool launch_file = std::string(name).rfind("KV_EXE", 0) == 0;
    EXPECT_TRUE(launch_file || (lstat((temp / name).c_str(), &st) == 0 && S_ISFIFO(st.st_mode)));
    // The records that cannot go to the archive stay in the schedule.
    if (std::string(name) == "KV_SCHED.OLD" || std::string(name) == "KV_SCHED.TMP") {
      EXPECT_EQ(read_file(temp / "KV_SCHED.DAT"), schedule);
    }
  }
}

TEST(SpecialFiles, ADirectoryOrADeviceUnderADataFileNameReadsAsAFileThatIsNotThere) {
  for (const char* name : {"KV_MAXIM.DAT", "KV_SCHED.DAT", "KV_DRIVE.DAT"}) {
    SCOPED_TRACE(name);
    TempDir temp{"korvex_special_"};
    temp.copy_from(fs::path(KORVEX_SOURCE_DIR) / "demo");
    fs::remove(temp / name);
    fs::create_directory(temp / name);
    const HeadlessResult r =
        HeadlessRun(temp.path).clock("2026-12-20 10:00:00").keys("").arg("KV_DATA.DAT").time_limit(20).run();
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_TRUE(fs::is_directory(temp / name));
  }
  // /dev/zero never ends: read as a file it would fill the memory.
  TempDir temp{"korvex_special_"};
  temp.copy_from(fs::path(KORVEX_SOURCE_DIR) / "demo");
  fs::remove(temp / "KV_MAXIM.DAT");
  fs::create_symlink("/dev/zero", temp / "KV_MAXIM.DAT");
  const HeadlessResult r =
      HeadlessRun(temp.path).clock("2026-12-20 10:00:00").keys("").arg("KV_DATA.DAT").time_limit(20).run();
  EXPECT_EQ(r.exit_code, 3);
}

}  // namespace
