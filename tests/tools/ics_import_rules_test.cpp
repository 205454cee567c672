// What the import makes of the harder parts of a calendar: times at the changes of summer time,
// moved instances of a series, a series far from today, events that give no record, a second
// import of the program's own export, and rules dense enough to keep a careless expansion busy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tools/ics_run.h"

using namespace ics_run;

namespace {

constexpr char kClock[] = "2026-12-20 09:00:00";

std::string calendar(const std::string& events) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + events + "END:VCALENDAR\r\n";
}

std::string event(const std::string& uid, const std::string& lines) {
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\n" + lines + "END:VEVENT\r\n";
}

struct IcsImportRules : ::testing::Test {
  TempDir dir{"korvex_ics_rules_"};
  void SetUp() override {
#ifndef KORVEX_ICS_BUILT
    FAIL() << "korvex-ics was not built: libical-dev is missing (scripts/setup.sh installs it)";
#endif
    write_file(dir.path / "KV_DATA.DAT", "*** Switch ***\nFIRST_B  = 300\n");
  }
  CommandRun import(const std::string& tz, const std::string& ics) {
    write_file(dir.path / "in.ics", ics);
    return korvex(dir.path, tz, {"--import-ics", "in.ics", "--clock", kClock});
  }
};

// A wall-clock time that the change to summer time skips takes the offset before the gap; one
// that the change back gives twice, its first occurrence.
TEST_F(IcsImportRules, TimesAtTheChangesOfSummerTimeTakeTheOffsetBeforeAndTheFirstOccurrence) {
  struct Case {
    const char* host;
    const char* start;  // DTSTART line
    const char* record;
  } cases[] = {
      {"Asia/Tokyo", "DTSTART;TZID=Europe/Berlin:20270328T023000", "2027/03/28 10:30 e"},     // gap
      {"Asia/Tokyo", "DTSTART;TZID=Europe/Berlin:20271031T023000", "2027/10/31 09:30 e"},     // twice
      {"Asia/Tokyo", "DTSTART;TZID=America/New_York:20270314T023000", "2027/03/14 16:30 e"},  // gap
      {"Asia/Tokyo", "DTSTART;TZID=America/New_York:20271107T013000", "2027/11/07 14:30 e"},  // twice
      {"America/New_York", "DTSTART;TZID=Europe/Berlin:20270328T023000", "2027/03/27 21:30 e"},
      {"America/New_York", "DTSTART;TZID=Europe/Berlin:20271031T023000", "2027/10/30 20:30 e"},
      {"Europe/Berlin", "DTSTART;TZID=America/New_York:20270314T023000", "2027/03/14 08:30 e"},
      {"Europe/Berlin", "DTSTART;TZID=America/New_York:20271107T013000", "2027/11/07 06:30 e"},
      // The hour just before and after the gap keeps its own offset.
      {"Asia/Tokyo", "DTSTART;TZID=Europe/Berlin:20270328T013000", "2027/03/28 09:30 e"},
      {"Asia/Tokyo", "DTSTART;TZID=Europe/Berlin:20270328T033000", "2027/03/28 10:30 e"},
  };
  for (const Case& c : cases) {
    std::error_code ignored;
    std::filesystem::remove(dir.path / "KV_SCHED.DAT", ignored);
    const CommandRun r = import(c.host, calendar(event("dst", std::string(c.start) + "\r\nSUMMARY:e\r\n")));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir.path / "KV_SCHED.DAT"), std::string(c.record) + "\n") << c.host << " " << c.start;
  }
  // A series reads each instance the same way.
  std::error_code ignored;
  std::filesystem::remove(dir.path / "KV_SCHED.DAT", ignored);
  const CommandRun r = import(
      "Asia/Tokyo",
      calendar(event("daily", "DTSTART;TZID=Europe/Berlin:20271030T023000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                              "SUMMARY:d\r\n")));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(read_file(dir.path / "KV_SCHED.DAT"),
            "2027/10/30 09:30 d\n"
            "2027/10/31 09:30 d\n"
            "2027/11/01 10:30 d\n");
}

TEST_F(IcsImportRules, AMoveOfThisAndFutureInstancesMovesEveryLaterOne) {
  const CommandRun r = import(
      "UTC", calendar(event("w", "DTSTART:20270104T100000Z\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\nSUMMARY:weekly\r\n") +
                      event("w", "RECURRENCE-ID;RANGE=THISANDFUTURE:20270118T100000Z\r\n"
                                 "DTSTART:20270119T150000Z\r\nSUMMARY:moved\r\n") +
                      // A single moved instance after the range moves only itself.
                      event("w", "RECURRENCE-ID:20270201T100000Z\r\nDTSTART:20270203T080000Z\r\n"
                                 "SUMMARY:once\r\n")));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(read_file(dir.path / "KV_SCHED.DAT"),
            "2027/01/04 10:00 weekly\n"
            "2027/01/11 10:00 weekly\n"
            "2027/01/19 15:00 moved\n"
            "2027/01/26 15:00 moved\n"
            "2027/02/03 08:00 once\n"
            "2027/02/09 15:00 moved\n");
}

TEST_F(IcsImportRules, AFiniteSeriesComesWholeAnOpenOneForAYearFromItsStart) {
  const CommandRun r = import(
      "UTC",
      calendar(event("finite", "DTSTART;VALUE=DATE:20310106\r\nRRULE:FREQ=WEEKLY;COUNT=7\r\nSUMMARY:f\r\n") +
               event("until", "DTSTART:20290301T080000Z\r\nRRULE:FREQ=YEARLY;UNTIL=20320301T080000Z\r\n"
                              "SUMMARY:u\r\n") +
               event("open", "DTSTART;VALUE=DATE:20350101\r\nRRULE:FREQ=MONTHLY\r\nSUMMARY:o\r\n")));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = lines_of(read_file(dir.path / "KV_SCHED.DAT"));
  int f = 0, u = 0, o = 0;
  for (const std::string& line : lines) {
    f += line.substr(17) == "f" ? 1 : 0;
    u += line.substr(17) == "u" ? 1 : 0;
    o += line.substr(17) == "o" ? 1 : 0;
  }
  EXPECT_EQ(f, 7);
  EXPECT_EQ(u, 4);   // 2029 to 2032
  EXPECT_EQ(o, 13);  // 2035/01/01 to 2036/01/01
  EXPECT_EQ(lines.front(), "2029/03/01 08:00 u");
  EXPECT_EQ(lines.back(), "2036/01/01 ***** o");
  EXPECT_NE(r.out.find("added 24 records"), std::string::npos) << r.out;
}

TEST_F(IcsImportRules, EveryEventThatGivesNoRecordAndEveryUnreadableAlarmIsNamed) {
  const CommandRun r = import(
      "UTC", calendar(event("past", "DTSTART:20200101T100000Z\r\nSUMMARY:Old meeting\r\n") +
                      event("never", "DTSTART;VALUE=DATE:20270101\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\r\n"
                                     "SUMMARY:Never\r\n") +
                      event("far", "DTSTART;VALUE=DATE:21200101\r\nSUMMARY:Far future\r\n") +
                      event("alarm", "DTSTART:20270105T100000Z\r\nSUMMARY:Dentist\r\nBEGIN:VALARM\r\n"
                                     "ACTION:DISPLAY\r\nTRIGGER:-P300S\r\nEND:VALARM\r\n") +
                      event("ok", "DTSTART:20270106T100000Z\r\nSUMMARY:Fine\r\n")));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(read_file(dir.path / "KV_SCHED.DAT"), "2027/01/05 10:00 Dentist\n2027/01/06 10:00 Fine\n");
  for (const char* named : {"no record from \"Old meeting\" (2020-01-01): in the past",
                            "no record from \"Never\" (2027-01-01): no start within the horizon",
                            "no record from \"Far future\" (2120-01-01): dated outside 1940-2110",
                            "alarm left out, its trigger cannot be read: \"Dentist\" (2027-01-05): trigger -P300S"})
    EXPECT_NE(r.out.find(named), std::string::npos) << named << "\n" << r.out;
  EXPECT_EQ(r.out.find("no record from \"Fine\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("no record from \"Dentist\""), std::string::npos) << r.out;
}

// The program's own export imported into its own directory: the carried-over "@" item and the
// program reference are recognised, so nothing is added, however often.
TEST_F(IcsImportRules, TheOwnExportImportedIntoItsOwnDirectoryAddsNothing) {
  const std::string schedule = utf8_to_sjis(
      "2026/12/01 ***** @パスポートを確かめる\n"
      "2026/12/21 10:00 [2-3] backup\n"
      "2026/12/22 9:00* 歯医者**\n");
  write_file(dir.path / "KV_SCHED.DAT", schedule);
  CommandRun r = korvex(dir.path, "Europe/Berlin", {"--export-ics", "own.ics", "--clock", kClock});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (int round = 0; round < 2; ++round) {
    r = korvex(dir.path, "Europe/Berlin", {"--import-ics", "own.ics", "--clock", kClock});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("nothing added"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("skipped 3: already in the schedule"), std::string::npos) << r.out;
    EXPECT_EQ(read_file(dir.path / "KV_SCHED.DAT"), schedule);
  }
}

// Three yearly rules with lists of months, days, hours, minutes and seconds: tens of millions of
// starts a year. The import stops at the schedule's capacity, and the starts it looked at stay
// within a bound.
TEST_F(IcsImportRules, ADenseRuleStopsAtTheSchedulesCapacityAfterABoundedCount) {
  auto list = [](int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += (s.empty() ? "" : ",") + std::to_string(i);
    return s;
  };
  const std::string rule = "RRULE:FREQ=YEARLY;BYMONTH=" + list(1, 12) + ";BYMONTHDAY=" + list(1, 31) +
                           ";BYHOUR=" + list(0, 23) + ";BYMINUTE=" + list(0, 59) + ";BYSECOND=" + list(0, 59) +
                           "\r\n";
  const std::string ics =
      calendar(event("d0", "DTSTART:19900101T000000Z\r\n" + rule + "SUMMARY:d0\r\n") +
               event("d1", "DTSTART:20270601T000000Z\r\n" + rule + "SUMMARY:d1\r\n") +
               event("d2", "DTSTART:19450101T000000\r\n" + rule + "SUMMARY:d2\r\n"));
  ASSERT_LT(ics.size(), 2500u);
  const CommandRun r = import("UTC", ics);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(lines_of(read_file(dir.path / "KV_SCHED.DAT")).size(), 1500u);
  EXPECT_NE(r.out.find("the schedule is full (1500 records)"), std::string::npos) << r.out;
  const std::size_t at = r.out.find("looked at ");
  ASSERT_NE(at, std::string::npos) << r.out;
  const long looked_at = std::stol(r.out.substr(at + 10));
  EXPECT_GT(looked_at, 1500);
  EXPECT_LE(looked_at, 5000) << r.out;
}

}  // namespace
