#include "features/scheduler/agenda.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/schedule_fixture.h"
#include "host/encoding.h"

namespace {

// Fills the two files with one sample of each line form. The colour tags and alarm marks at the
// end of a text do not reach the agenda, and the 12:00 entry, which is nothing but a program
// reference, yields no line at all. A test that needs other data writes the file again before it
// calls agenda().
struct AgendaFixture : ::testing::Test {
  ScheduleDir d;
  AgendaFixture() {
    d.ctx.model.settings.holidays = true;
    d.write("KV_SCHED.DAT", utf8_to_sjis("*** header ***\n"
                                         "\n"
                                         "2026/05/01 ***** @パスポートを確かめる[2]\n"
                                         "2026/05/05 10:00 会議*\n"
                                         "2026/05/05 ***** 買い物[A]\n"
                                         "2026/05/05 12:00 [1-2]!\n"
                                         "2026/05/06 9:00* 歯医者**\n"
                                         "2026/06/10 ***** 誕生日\n"));
    d.write("KV_EVENT.DAT", utf8_to_sjis("H 06/10\n"
                                         "H 12/25[A]\n"
                                         "<Tue> 16:00 週報\n"
                                         "<m05> $五日の言葉\n"
                                         "05/06 記念日\n"));
  }
  // Converts each line back to UTF-8 so that it can be compared with the literals in this source.
  std::vector<std::string> agenda(int y, int m, int day, int days) {
    CalendarDate first;
    first.year = static_cast<int16_t>(y);
    first.month = static_cast<int16_t>(m);
    first.day = static_cast<int16_t>(day);
    std::vector<std::string> out;
    for (const std::string& line : agenda_lines(d.ctx, first, days)) out.push_back(sjis_to_utf8(line));
    return out;
  }
};

TEST_F(AgendaFixture, DaysListHolidaysEventTextAndItemsInTimeOrder) {
  const std::vector<std::string> expected = {
      "2026/05/05       こどもの日",
      "2026/05/05       五日の言葉",
      "2026/05/05       パスポートを確かめる",  // carried forward: on the first day only
      "2026/05/05       買い物",                // without a time before the timed items
      "2026/05/05 10:00 会議",
      "2026/05/05 16:00 週報",
      "2026/05/06       振替休日",
      "2026/05/06       記念日",  // the event file's item before the schedule's timed one
      "2026/05/06 9:00* 歯医者",
      "2026/05/07       パスポートを確かめる",
  };
  std::vector<std::string> got = agenda(2026, 5, 5, 3);
  EXPECT_EQ(got, std::vector<std::string>(expected.begin(), expected.end() - 1));
  got = agenda(2026, 5, 7, 1);
  EXPECT_EQ(got, std::vector<std::string>(expected.end() - 1, expected.end()));
}

TEST_F(AgendaFixture, AUserHolidayLineWithoutAColourIsAHolidayAndHolidayOffDropsTheLaw) {
  d.write("KV_SCHED.DAT", utf8_to_sjis("2026/05/06 9:00* 歯医者**\n2026/06/10 ***** 誕生日\n"));
  EXPECT_EQ(agenda(2026, 6, 10, 1),
            (std::vector<std::string>{"2026/06/10       休日", "2026/06/10       誕生日"}));
  EXPECT_TRUE(agenda(2026, 12, 25, 1).empty());  // a coloured day is no holiday
  d.ctx.model.settings.holidays = false;
  EXPECT_EQ(agenda(2026, 5, 6, 1),
            (std::vector<std::string>{"2026/05/06       記念日", "2026/05/06 9:00* 歯医者"}));
}

TEST_F(AgendaFixture, AnEventTextThatNamesTheDaysHolidayIsNotRepeated) {
  // Only an untimed event item with the very text of the holiday is dropped: the schedule's own
  // item, a timed one, another day's and another text stay.
  d.write("KV_SCHED.DAT", utf8_to_sjis("2027/01/01 ***** 元日\n"));
  d.write("KV_EVENT.DAT", utf8_to_sjis("01/01 元日\n01/01 09:00 元日\n01/01 元日だ\n01/02 元日\n"
                                       "<m01> $元日\n"));
  EXPECT_EQ(agenda(2027, 1, 1, 2), (std::vector<std::string>{
                                       "2027/01/01       元日",
                                       "2027/01/01       元日",  // the schedule's item
                                       "2027/01/01       元日だ", "2027/01/01 09:00 元日",
                                       "2027/01/02       元日",  // no holiday that day
                                   }));
}

// The schedule's items and the event file's mix by time: an evening item of the schedule comes
// after a noon item of the event file, an early one before it.
TEST_F(AgendaFixture, TheScheduleAndTheEventFileMixByTime) {
  d.write("KV_SCHED.DAT", utf8_to_sjis("2026/05/05 17:45 夕方\n2026/05/05 7:05* 早朝\n2026/05/05 ***** メモ\n"));
  d.write("KV_EVENT.DAT", utf8_to_sjis("05/05 12:00 昼\n05/05 予定なし\n"));
  EXPECT_EQ(agenda(2026, 5, 5, 1), (std::vector<std::string>{
                                       "2026/05/05       こどもの日",
                                       "2026/05/05       メモ",
                                       "2026/05/05       予定なし",
                                       "2026/05/05 7:05* 早朝",
                                       "2026/05/05 12:00 昼",
                                       "2026/05/05 17:45 夕方",
                                   }));
}

TEST_F(AgendaFixture, TheFixedListYearsShowTheMondayAfterASundayHoliday) {
  // Empty files leave the statutory holidays as the sole source of lines.
  d.write("KV_SCHED.DAT", "");
  d.write("KV_EVENT.DAT", "");
  // 29 April 1990 is a Sunday, so the Monday after it becomes a holiday too; the third day, 1 May,
  // adds nothing.
  EXPECT_EQ(agenda(1990, 4, 29, 3),
            (std::vector<std::string>{"1990/04/29       みどりの日", "1990/04/30       振替休日"}));
}

TEST_F(AgendaFixture, TheDaysStopAtTheEndOf2110) {
  d.write("KV_SCHED.DAT", "");
  d.write("KV_EVENT.DAT", "");
  // Five days from here would reach 1 January 2111, a holiday, so an empty list shows that the
  // days were cut off at the year's end.
  EXPECT_EQ(agenda(2110, 12, 31, 5), (std::vector<std::string>{}));
  EXPECT_EQ(agenda(2110, 12, 23, 366).size(), 0u);  // no holiday at the end of 2110
  EXPECT_EQ(agenda(2110, 11, 3, 366).front(), "2110/11/03       文化の日");
}

}  // namespace
