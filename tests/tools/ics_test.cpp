// The iCalendar commands of the real program: korvex hands them to korvex-ics, which reads and
// writes calendars through libical. The export is read back by an independent parser
// (python3-icalendar under Debian's own /usr/bin/python3).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/encoding.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"
#include "tools/ics_run.h"

namespace fs = std::filesystem;

using namespace ics_run;

namespace {

// The current time given to the runs. It decides what counts as past and how far an open-ended
// rule is followed: the monthly Rent stops at 2027/12/01, the last one within a year of this date.
constexpr char kClock[] = "2026-12-20 09:00:00";

// Two separate folders, so that an import cannot find the schedule that the export started from.
// Googletest builds a new fixture for each test, so no records carry over between tests.
struct IcsEndToEnd : ::testing::Test {
  TempDir from{"korvex_ics_from_"}, to{"korvex_ics_to_"};
  void SetUp() override {
#ifndef KORVEX_ICS_BUILT
    // A fatal failure in SetUp keeps the test body from running. A build lacking the helper
    // therefore shows up as failed tests instead of quietly skipped ones.
    FAIL() << "korvex-ics was not built: libical-dev is missing (scripts/setup.sh installs it)";
#endif
    for (const fs::path& d : {from.path, to.path})
      write_file(d / "KV_DATA.DAT", "*** Switch ***\nFIRST_B  = 300\n");
  }
};

// Tokyo is UTC+9 without summer time, which makes each conversion checkable by hand: a stand-up at
// 08:00 EST is 13:00 UTC and so 22:00 here, and the picnic at 09:00 EDT gives the same hour. The
// trailing stars record the alarms: none, one for an alarm at the start, two for one before it.
TEST_F(IcsEndToEnd, TheSampleCalendarOfTheStandardsExamplesBecomesRecordsInLocalTime) {
  const std::string sample = std::string(KORVEX_SOURCE_DIR) + "/tests/fixtures/ics/sample.ics";
  CommandRun r = korvex(to.path, "Asia/Tokyo", {"--import-ics", sample, "--clock", kClock});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(utf8_file(to.path / "KV_SCHED.DAT"),
            "2026/12/29 22:00 Stand-up\n"               // weekly, COUNT=3, one EXDATE; EST is UTC-5
            "2027/01/01 ***** New Year's Day お正月\n"  // all-day: no alarm mark
            "2027/01/01 ***** Rent\n"                   // monthly, open-ended: a year ahead
            "2027/01/01 00:00 Countdown\n"              // UTC
            "2027/01/05 00:00 Team sync\n"              // its second week is moved
            "2027/01/05 22:00 Stand-up\n"
            "2027/01/13 01:00 Team sync (moved)\n"
            "2027/01/16 09:00 Annual Employee Review 年次面談**\n"  // an alarm before the start
            "2027/02/01 ***** Rent\n"
            "2027/02/01 12:00 プロジェクト開始の打ち合わせ・第一会議室に\n"  // floating, folded, cut
            "2027/02/06 ***** Ski trip\n"                                    // all-day over three days
            "2027/02/07 ***** Ski trip\n"
            "2027/02/08 ***** Ski trip\n"
            "2027/02/10 ***** Caf〓 〓 〓〓 lunch\n"  // folded; no Shift-JIS for é ☕ 한 국
            "2027/03/01 *****  [2-3] backup\n"        // cannot start a program
            "2027/03/01 ***** Rent\n"
            "2027/04/01 ***** Rent\n"
            "2027/05/01 ***** Rent\n"
            "2027/06/01 ***** Rent\n"
            "2027/07/01 ***** Rent\n"
            "2027/07/04 22:00 Independence picnic*\n"  // EDT is UTC-4; an alarm at the start
            "2027/08/01 ***** Rent\n"
            "2027/09/01 ***** Rent\n"
            "2027/10/01 ***** Rent\n"
            "2027/11/01 ***** Rent\n"
            "2027/12/01 ***** Rent\n");
  // Twelve Rents and fourteen other lines make the 26. The three left-out events are reported by
  // reason, and the four replaced characters are the four 〓 in the lunch line.
  EXPECT_NE(r.out.find("added 26 records"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("skipped 1: cancelled"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("skipped 1: no start date"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("skipped 1: in the past"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("replaced 4 characters"), std::string::npos) << r.out;

  // Importing the same calendar again must find all 26 records present and leave the file as it
  // was, byte for byte.
  const std::string before = read_file(to.path / "KV_SCHED.DAT");
  r = korvex(to.path, "Asia/Tokyo", {"--import-ics", sample, "--clock", kClock});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("nothing added"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("skipped 26: already in the schedule"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(to.path / "KV_SCHED.DAT"), before);
}

TEST_F(IcsEndToEnd, LongLinesOfTheScheduleStayWholeThroughAnImport) {
  // The lines are 97 and 87 bytes long, far beyond the 42 bytes to which an imported text is cut.
  // Their dates lie on either side of everything in the sample, and they are written in the wrong
  // order, so the sort has to move them to the two ends.
  const std::string late = "2027/12/31 ***** " + std::string(80, 'z');
  const std::string early = "2026/12/25 ***** " + std::string(70, 'y');
  write_file(to.path / "KV_SCHED.DAT", late + "\n" + early + "\n");
  const std::string sample = std::string(KORVEX_SOURCE_DIR) + "/tests/fixtures/ics/sample.ics";
  CommandRun r = korvex(to.path, "Asia/Tokyo", {"--import-ics", sample, "--clock", kClock});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string file = read_file(to.path / "KV_SCHED.DAT");
  EXPECT_EQ(file.find(early + "\n"), 0u) << file;                              // sorted first, whole
  EXPECT_EQ(file.substr(file.size() - late.size() - 1), late + "\n") << file;  // and last
  // Two lines from before and 26 imported ones.
  EXPECT_EQ(lines_of(file).size(), 28u) << file;
}

// Six dated records after two lines that are not exported. They cover an item carried forward (@),
// the comma, semicolon and backslash that iCalendar text must escape, a one-digit hour, each kind
// of alarm mark, and times on both sides of the change to summer time.
constexpr char kSchedule[] =
    "*** header ***\n"
    "\n"
    "2026/12/01 ***** @パスポートを確かめる[2]\n"
    "2026/12/20 10:00 打ち合わせ, 第二会議室; 資料\\持参*\n"
    "2026/12/21 ***** 買い物[A]\n"
    "2026/12/22 9:00* 歯医者**\n"
    "2027/03/28 23:30 夏時間の前の夜\n"
    "2027/07/01 08:15 Summer review**\n";

// A round trip through s.ics must bring back marks such as [2] and [A] and the hour 9:00 as
// written, although the summaries in the export do not show them (see the next test).
TEST_F(IcsEndToEnd, ExportThenImportGivesTheSameRecords) {
  write_file(from.path / "KV_SCHED.DAT", utf8_to_sjis(kSchedule));
  // Four lines but three exported events: the H line is not among them.
  write_file(from.path / "KV_EVENT.DAT",
             utf8_to_sjis("H 12/25[A]\n<Mon> 09:30 週の計画\n<m15e 経費\n01/01 元日\n"));
  CommandRun r =
      korvex(from.path, "Europe/Berlin", {"--export-ics", (to.path / "s.ics").string(), "--clock", kClock});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("exported 6 schedule records and 3 repeating events"), std::string::npos) << r.out;
  // The first round fills the empty schedule and the second must recognise its own records. After
  // the loop r holds the second run, the one that has to report nothing added.
  for (int round = 0; round < 2; ++round) {
    r = korvex(to.path, "Europe/Berlin", {"--import-ics", "s.ics", "--clock", kClock});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The repeating events travel in the same calendar, but they must not be unrolled into dated
    // schedule lines on the way back.
    EXPECT_NE(r.out.find("skipped 3: a repeating event of the event file"), std::string::npos) << r.out;
  }
  EXPECT_NE(r.out.find("nothing added"), std::string::npos) << r.out;
  // The carried-forward item is dated today, as every save of the schedule dates it.
  EXPECT_EQ(utf8_file(to.path / "KV_SCHED.DAT"),
            "2026/12/20 ***** @パスポートを確かめる[2]\n"
            "2026/12/20 10:00 打ち合わせ, 第二会議室; 資料\\持参*\n"
            "2026/12/21 ***** 買い物[A]\n"
            "2026/12/22 9:00* 歯医者**\n"
            "2027/03/28 23:30 夏時間の前の夜\n"
            "2027/07/01 08:15 Summer review**\n");
}

// Reading the export with the program's own importer could hide a mistake made the same way on
// both sides, so a separate parser has to agree on dates, zones, rules and alarms.
TEST_F(IcsEndToEnd, TheExportIsReadByAnIndependentParser) {
  if (std::system("/usr/bin/python3 -c 'import icalendar' >/dev/null 2>&1") != 0)
    FAIL() << "python3-icalendar is missing under /usr/bin/python3 (scripts/setup.sh installs it)";
  write_file(from.path / "KV_SCHED.DAT", utf8_to_sjis(kSchedule));
  // One line for each kind of repetition: weekly, the second Tuesday, the 15th of even months,
  // daily and yearly.
  write_file(from.path / "KV_EVENT.DAT",
             utf8_to_sjis("<Mon> 09:30 週の計画\n<Tue2 月報\n<m15e 経費\n<*    $言葉\n01/01 元日\n"));
  CommandRun r = korvex(from.path, "Europe/Berlin", {"--export-ics", "s.ics", "--clock", kClock});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The script prints one line per event: start, summary, rule and alarms, split by bars. An
  // all-day start is a plain date without utcoffset and prints without a zone; a timed start also
  // names its zone.
  write_file(from.path / "read.py",
             "import icalendar\n"
             "cal = icalendar.Calendar.from_ical(open('s.ics', 'rb').read())\n"
             "for e in cal.walk('VEVENT'):\n"
             "    s = e.get('dtstart').dt\n"
             "    when = s.isoformat() if not hasattr(s, 'utcoffset') or s.utcoffset() is None else "
             "s.isoformat() + ' ' + str(s.tzinfo.zone)\n"
             "    rule = e.get('rrule').to_ical().decode() if e.get('rrule') else ''\n"
             "    alarms = ','.join(str(a.get('trigger').dt) for a in e.walk('VALARM'))\n"
             "    print('|'.join([when, str(e.get('summary')), rule, alarms]))\n");
  // The script opens s.ics by its bare name, so it has to run in the folder of the export.
  r = run_in(from.path, "Europe/Berlin", "/usr/bin/python3 read.py");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Python prints a trigger five minutes before the start as "-1 day, 23:55:00", so two stars give
  // that alarm and one at the start. The item with @ keeps its own date here. Each repeating event
  // starts on its first match in the clock's year: 2026-01-05 is the first Monday, 2026-01-13 the
  // second Tuesday.
  EXPECT_EQ(r.out,
            "2026-12-01|パスポートを確かめる||\n"
            "2026-12-20T10:00:00+01:00 Europe/Berlin|打ち合わせ, 第二会議室; 資料\\持参||0:00:00\n"
            "2026-12-21|買い物||\n"
            "2026-12-22T09:00:00+01:00 Europe/Berlin|歯医者||-1 day, 23:55:00,0:00:00\n"
            "2027-03-28T23:30:00+02:00 Europe/Berlin|夏時間の前の夜||\n"
            "2027-07-01T08:15:00+02:00 Europe/Berlin|Summer review||-1 day, 23:55:00,0:00:00\n"
            "2026-01-05T09:30:00+01:00 Europe/Berlin|週の計画|FREQ=WEEKLY;BYDAY=MO|\n"
            "2026-01-13|月報|FREQ=MONTHLY;BYDAY=2TU|\n"
            "2026-02-15|経費|FREQ=MONTHLY;BYMONTHDAY=15;BYMONTH=2,4,6,8,10,12|\n"
            "2026-01-01|言葉|FREQ=DAILY|\n"
            "2026-01-01|元日|FREQ=YEARLY;BYMONTHDAY=1;BYMONTH=1|\n");
}

// The reports count in words a user reads: one record, one event, one character.
TEST_F(IcsEndToEnd, TheReportsSayOneRecordNotOneRecords) {
  write_file(from.path / "KV_SCHED.DAT",
             utf8_to_sjis("2027/01/02 10:00 [x] Caf\xc3\xa9 " + std::string(50, 'z') + "\n"));
  // An empty event file brings the count to zero, which takes the plural.
  write_file(from.path / "KV_EVENT.DAT", "");
  CommandRun r = korvex(from.path, "UTC", {"--export-ics", "s.ics", "--clock", kClock});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("exported 1 schedule record and 0 repeating events to"), std::string::npos) << r.out;

  // One event that sets off three reports at once: é has no Shift-JIS form, the text is longer
  // than 42 bytes, and it begins with a bracket. The summary line is 68 bytes long, below the 75
  // at which iCalendar lines are folded.
  write_file(to.path / "one.ics",
             "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:1\r\n"
             "DTSTART:20270102T100000Z\r\nSUMMARY:[x] Caf\xc3\xa9 " +
                 std::string(50, 'z') + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  r = korvex(to.path, "UTC", {"--import-ics", "one.ics", "--clock", kClock});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The word after the noun is part of the search, because "1 record" alone would also be found in
  // "1 records".
  EXPECT_NE(r.out.find("added 1 record to the schedule (0 before) from 1 event of one.ics"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("replaced 1 character that"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("shortened 1 text to 42 bytes"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("put a blank before 1 text beginning"), std::string::npos) << r.out;
}

// An export to something that is not a regular file is written into it, never renamed over
// it: a FIFO stays a FIFO and its reader gets the calendar; a device that takes no bytes (a
// full disk, as /dev/full is) is told with its reason, stays the device and leaves no
// temporary file.
TEST_F(IcsEndToEnd, AnExportToADeviceOrFifoWritesIntoItAndSaysWhyItFailed) {
  write_file(from.path / "KV_SCHED.DAT", "2027/01/02 10:00 Review\n");
  const fs::path fifo = to.path / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reader in the background, the export, then its exit code once the reader is done.
  const CommandRun r = run_in(from.path, "UTC",
                              "true; timeout 10 cat " + shell_quoted(fifo.string()) + " > " + shell_quoted((to.path / "got").string()) +
                                  " & " + shell_quoted(KORVEX_BINARY) + " --export-ics " + shell_quoted(fifo.string()) +
                                  " --clock '" + kClock + "'; r=$?; wait; exit $r");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_NE(read_file(to.path / "got").find("SUMMARY:Review"), std::string::npos);

  // The device of /dev/full, made in the test's own directory (that needs root).
  const fs::path full = to.path / "full";
  if (mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) GTEST_SKIP() << "no device can be made here";
  const CommandRun f = korvex(from.path, "UTC", {"--export-ics", full.string(), "--clock", kClock});
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_EQ(f.err, "korvex: cannot write " + full.string() + ": No space left on device\n");
  EXPECT_TRUE(fs::is_character_file(full));
  EXPECT_FALSE(fs::exists(to.path / "full.tmp"));
}

// ldd also follows the libraries of libraries, so an indirect link to libical would show. It does
// not show what another program such as korvex-ics loads, which is where the calendar code
// belongs.
TEST(IcsLoading, ANormalStartLoadsNoCalendarLibrary) {
  std::FILE* p = popen(("ldd " + shell_quoted(KORVEX_BINARY)).c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string libs;
  char b[512];
  while (std::fgets(b, sizeof b, p) != nullptr) libs += b;
  pclose(p);
  // ldd answered: the libraries of a dynamic executable, or that korvex is linked statically.
  EXPECT_TRUE(libs.find("libc.so") != std::string::npos || libs.find("statically linked") != std::string::npos)
      << libs;
  EXPECT_EQ(libs.find("libical"), std::string::npos) << libs;
  EXPECT_EQ(libs.find("libicu"), std::string::npos) << libs;
}

#ifndef KORVEX_ICS_BUILT
// A plain TEST, because the fixture's SetUp fails in just the builds that compile this one.
TEST(IcsLoading, WithoutTheHelperTheOptionsSayTheyAreNotAvailable) {
  TempDir dir{"korvex_ics_none_"};
  const CommandRun r = korvex(dir.path, "UTC", {"--export-ics", "x.ics"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("not available"), std::string::npos) << r.err;
}
#endif

}  // namespace
