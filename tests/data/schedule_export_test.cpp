/*
 * Writes schedule lines out to a text file and reads the bytes back from a temporary data
 * directory. write_export_file gets its names directly, while export_lines takes its name from
 * keys that have to be queued on the host before the call. The last test sorts a table in memory
 * and compares the order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "data/schedule_files.h"
#include "data/schedule_fixture.h"
#include "features/scheduler/export_dialog.h"

namespace {

// The table holds three lines although callers pass a count of 2 or 1, so "not written" turning up
// in a file would show that the count was ignored.
ScheduleTable two_lines() {
  ScheduleTable t;
  t.lines.resize(3);
  t[0] = "1992/05/03 ***** one";
  t[1] = "1992/05/04 10:00 \x97\x5c\x92\xe8";
  t[2] = "not written";
  return t;
}

TEST(WriteExportFile, WritesTheLinesIntoTheMemoDirectory) {
  ScheduleDir d;
  const ScheduleTable t = two_lines();
  ASSERT_TRUE(write_export_file(d.ctx, t, 2, "OUT.TXT"));
  EXPECT_EQ(d.read("OUT.TXT"), "1992/05/03 ***** one\n1992/05/04 10:00 \x97\x5c\x92\xe8\n");

  std::filesystem::create_directory(d.path("memo"));
  d.ctx.model.settings.memo_directory = (host_to_dos_path(d.machine.dos, d.path("memo").string())).c_str();
  ASSERT_TRUE(write_export_file(d.ctx, t, 1, "LIST.TXT"));
  EXPECT_EQ(d.read("memo/LIST.TXT"), "1992/05/03 ***** one\n");
  EXPECT_FALSE(d.exists("LIST.TXT"));
}

TEST(WriteExportFile, RefusesTheProgramsOwnFilesAndOtherDirectories) {
  ScheduleDir d;
  d.ctx.process.configuration_name = "MY.CFG";
  d.ctx.model.settings.search_file = "PHONE.TXT";
  // Names match without regard to case, and the two names set above count as the program's own
  // too. A separator, a drive letter or ".." would lead out of the memo directory.
  const char* refused[] = {
      "KV_SCHED.DAT", "kv_sched.old", "KV_Event.dat", "KV_DATA.DAT", "my.cfg", "PHONE.TXT", "QD920503.DAY",
      "KV_MEMO3.DAT", "..\\X.TXT",    "SUB/X.TXT",    "A:X.TXT",     "",       ".."};
  const ScheduleTable t = two_lines();
  for (const char* name : refused) {
    d.write("KV_SCHED.DAT", "kept\n");
    EXPECT_FALSE(write_export_file(d.ctx, t, 2, name)) << name;
  }
  EXPECT_EQ(d.read("KV_SCHED.DAT"), "kept\n");
  EXPECT_TRUE(write_export_file(d.ctx, t, 1, "QD92.DAY"));  // not a daily memo's name
}

TEST(WriteExportFile, AnUnwritableNameFails) {
  ScheduleDir d;
  std::filesystem::create_directory(d.path("BUSY.TXT"));
  EXPECT_FALSE(write_export_file(d.ctx, two_lines(), 2, "BUSY.TXT"));
  EXPECT_TRUE(std::filesystem::is_directory(d.path("BUSY.TXT")));
  // A write-protected file is one that cannot be written, for the superuser too.
  d.write("KEEP.TXT", "the user's own list\n");
  // Root may open a 0444 file for writing, so a refusal there has to come from looking at the
  // mode, not from a failed open.
  chmod(d.path("KEEP.TXT").c_str(), 0444);
  EXPECT_FALSE(write_export_file(d.ctx, two_lines(), 2, "KEEP.TXT"));
  EXPECT_EQ(d.read("KEEP.TXT"), "the user's own list\n");
}

TEST(ExportLines, AsksForANameAndAsksAgainWhenItIsRefused) {
  ScheduleDir d;
  d.write("KV_SCHED.DAT", "kept\n");
  const int bells = d.machine.beeper.starts;
  d.host.type("KV_SCHED.DAT\r");
  d.host.type(" ");  // the key that ends the message
  // The refused name stays in the input field: twelve backspaces remove the twelve characters of
  // KV_SCHED.DAT before the new name is typed.
  d.host.type(std::string(12, '\b') + "OUT.TXT\r");
  export_lines(d.ctx, two_lines(), 2);
  EXPECT_EQ(d.read("KV_SCHED.DAT"), "kept\n");
  EXPECT_GT(d.machine.beeper.starts, bells);
  EXPECT_EQ(d.read("OUT.TXT"), "1992/05/03 ***** one\n1992/05/04 10:00 \x97\x5c\x92\xe8\n");
  EXPECT_EQ(d.ctx.screen.main_screen_clear, 1);
}

TEST(ExportLines, EscapeWritesNothing) {
  ScheduleDir d;
  d.host.type("OUT.TXT\x1b");
  export_lines(d.ctx, two_lines(), 2);
  EXPECT_FALSE(d.exists("OUT.TXT"));
  EXPECT_EQ(d.ctx.screen.main_screen_clear, 1);
}

TEST(SortScheduleRecords, OrdersTheRecordsByDateAndTime) {
  ScheduleDir d;
  ScheduleTable t;
  // a2 stands before a1 with the same date and time and must stay there: ties keep their order,
  // and the text after the time is not compared.
  const char* records[] = {"1992/05/04 ***** c", "1992/05/03 10:00 b", "1992/05/03 09:00 a2",
                           "1991/12/31 ***** z", "1992/05/03 09:00 a1"};
  for (const char* r : records) {
    t.lines.emplace_back();
    t.lines.back() = r;
  }
  sort_schedule_records(t, t.count());
  std::vector<std::string> got;
  for (int i = 0; i < t.count(); ++i) got.push_back(t[i].c_str());
  EXPECT_EQ(got, (std::vector<std::string>{"1991/12/31 ***** z", "1992/05/03 09:00 a2", "1992/05/03 09:00 a1",
                                           "1992/05/03 10:00 b", "1992/05/04 ***** c"}));
}

}  // namespace
