/*
 * Drives the reading and saving of the schedule and event files against real files in a temporary
 * directory. A test writes KV_SCHED.DAT, KV_EVENT.DAT or KV_SCHED.OLD through a ScheduleDir, calls
 * the function with that fixture's context, then compares the context's fields and the bytes left
 * on disk. Saves work on what load_schedule_records put in d.ctx.schedule, so the load comes
 * first. The expected values depend on the fixture's date, 3 May 1992 unless a test passes
 * another. After the hand-made cases, random files check that the size limits hold and that
 * repeated saves settle.
 */
#include "data/schedule_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "data/schedule_fixture.h"
#include "features/scheduler/archive.h"

namespace {

// Today is Sunday 3 May 1992; tomorrow Monday 4 May.
const std::string kSchedule =
    "* my schedule\n"
    "\n"
    "1992/04/30 10:00 @carried\n"
    "1992/04/30 11:00 past\n"
    "1992/05/03 09:00 today one\n"
    "1992/05/03 ***** today two**\n"
    "1992/05/04 12:** tomorrow\n"
    "1992/05/05 *****\n"
    "1992/05/06 ***** later\n"
    "note without a date\n";

// Joins time, text and origin into one string per item, so a single vector comparison covers
// content and order. In the expected strings origin 0 is a schedule record, 1 a repeating event
// and 2 a dated event.
std::vector<std::string> items(const DayList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count; ++i)
    out.push_back(std::string(list.items[i].time.c_str()) + "|" + list.items[i].text.c_str() + "|" +
                  std::to_string(list.items[i].origin));
  return out;
}

// Goes through c_str(), so a line is compared up to its first NUL byte.
std::vector<std::string> lines(const ScheduleTable& t) {
  std::vector<std::string> out;
  for (int i = 0; i < t.count(); ++i) out.push_back(t[i].c_str());
  return out;
}

// An event line: the five bytes of its kind, the separator and the content.
std::string ev(std::string head, const std::string& content) {
  // Pads with spaces or cuts to exactly five bytes, which puts the content at column 6 whatever
  // the kind: "<*" becomes "<*   " and "<m04e" stays as it is.
  head.resize(5, ' ');
  return head + " " + content + "\n";
}

// The size a file may grow to, for as long as the guard lives: writes beyond it fail as on a
// full disk.
struct FileSizeLimit {
  // Holds the soft and the hard limit as they were, for the destructor to put back.
  rlimit saved{};
  explicit FileSizeLimit(rlim_t bytes) {
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error the save can see.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved);
    // Starts from the saved values and lowers just the soft limit. The hard limit stays up, so the
    // destructor can raise the soft one again without privileges.
    rlimit limit = saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit holds for the whole process, so the guard has to go out of scope before a test
  // writes larger files again.
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
};

// Day lists -----------------------------------------------------------------------------------

TEST(LoadDayLists, TakesTodaysCarriedAndTomorrowsRecords) {
  ScheduleDir d;
  d.write("KV_SCHED.DAT", kSchedule);
  load_day_lists(d.ctx);
  const DaySchedule& s = d.ctx.days;
  EXPECT_STREQ(s.tomorrow_key.c_str(), "1992/05/04");
  // The record of 30 April with an @ counts as today's, while the plain one of that day is left
  // out. The list keeps the file's order and is not sorted by time: 10:00 stands before 09:00.
  EXPECT_EQ(items(s.today),
            (std::vector<std::string>{"10:00|@carried|0", "09:00|today one|0", "*****|today two**|0"}));
  EXPECT_EQ(items(s.tomorrow), (std::vector<std::string>{"12:**|tomorrow|0"}));
  EXPECT_TRUE(s.event_text.empty());
}

TEST(LoadDayLists, MissingFilesLeaveTheListsEmpty) {
  ScheduleDir d;
  // Stale values are planted first, so that empty lists afterwards prove the load cleared them and
  // did not merely find nothing to add.
  d.ctx.days.today.count = 3;
  d.ctx.days.event_text = "old";
  load_day_lists(d.ctx);
  EXPECT_EQ(d.ctx.days.today.count, 0);
  EXPECT_EQ(d.ctx.days.tomorrow.count, 0);
  EXPECT_TRUE(d.ctx.days.event_text.empty());
}

TEST(LoadDayLists, ListsStopAtTwelveItems) {
  ScheduleDir d;
  std::string file;
  // Fourteen and thirteen records both overrun the twelve places. Numbering starts at 0, so the
  // last one kept is number 11.
  for (int i = 0; i < 14; ++i) file += "1992/05/03 ***** item " + std::to_string(i) + "\n";
  for (int i = 0; i < 13; ++i) file += "1992/05/04 ***** next " + std::to_string(i) + "\n";
  d.write("KV_SCHED.DAT", file);
  // A daily event belongs to both days, but the schedule's records have already filled both lists
  // and it must not push a count to 13.
  d.write("KV_EVENT.DAT", ev("<*", "every day"));
  load_day_lists(d.ctx);
  EXPECT_EQ(d.ctx.days.today.count, 12);
  EXPECT_STREQ(d.ctx.days.today.items[11].text.c_str(), "item 11");
  EXPECT_EQ(d.ctx.days.tomorrow.count, 12);
  EXPECT_STREQ(d.ctx.days.tomorrow.items[11].text.c_str(), "next 11");
}

TEST(LoadDayLists, LongShortBrokenAndCutLinesAreReadWithoutHarm) {
  ScheduleDir d;
  // An item's text holds 42 bytes. Here 42 letters just fit, while 41 letters and a two-byte
  // character make 43, and the cut falls back to 41. Both long lines end in something that looks
  // like a record, which would turn up as an extra item if reading resumed in the middle of a
  // line. The line "19" is too short for a date, and the last line has no line feed but still
  // counts.
  const std::string a42(42, 'a');
  d.write("KV_SCHED.DAT", "1992/05/03 13:00 " + std::string(41, 'b') + "\x97\x5c" +
                              "1992/05/03 14:00 tail of a long line\n" + "1992/05/03 15:00 " + a42 +
                              "1992/05/04 16:00 another tail\n" +
                              "1992/05/03 16:00 broken \x82\n"
                              "19\n"
                              "1992/05/03 17:00 cut at the end of the file");
  load_day_lists(d.ctx);
  const DayList& t = d.ctx.days.today;
  ASSERT_EQ(t.count, 4);
  EXPECT_EQ(std::string(t.items[0].text.c_str()), std::string(41, 'b'));  // the kanji would be split
  EXPECT_EQ(std::string(t.items[1].text.c_str()), a42);
  EXPECT_STREQ(t.items[2].text.c_str(), "broken \x82");
  EXPECT_STREQ(t.items[3].text.c_str(), "cut at the end of the file");
  EXPECT_EQ(d.ctx.days.tomorrow.count, 0);  // the tails of long lines are no records
}

TEST(LoadDayLists, ReadsFilesMadeOnDos) {
  ScheduleDir d;
  // The carriage returns must not reach the text, and the 1A byte ends the file: the record behind
  // it is dated today, yet stays out of the list.
  d.write("KV_SCHED.DAT",
          "1992/05/03 09:00 crlf\r\n1992/05/04 ***** next\r\n\x1a"
          "1992/05/03 ***** after eof\n");
  load_day_lists(d.ctx);
  EXPECT_EQ(items(d.ctx.days.today), (std::vector<std::string>{"09:00|crlf|0"}));
  EXPECT_EQ(items(d.ctx.days.tomorrow), (std::vector<std::string>{"*****|next|0"}));
}

TEST(LoadDayLists, ReadsHolidaysEventsAndTodaysEventText) {
  ScheduleDir d;
  // The two roles get different numbers, so the results show which one a letter picked: [A] on
  // 12/24 ends as colour 1 and [B] on Sun as colour 6.
  d.ctx.side.colours.role[kRoleMarkerA] = 1;
  d.ctx.side.colours.role[kRoleMarkerB] = 6;
  d.write("KV_SCHED.DAT", "1992/05/03 08:00 from the schedule\n");
  // The file runs from holiday lines through an empty line and repeating events to dated ones. The
  // H line for 05/06 at the end comes too late to be a holiday, so the count below stays at 3.
  d.write("KV_EVENT.DAT", "H 05/05[3]\nH 01/15\nH 12/24[A]\nH Sun[B]\nH Sat-2\nH Mon-3[99]\n\n" +
                              ev("<*", "every day") + ev("<m03>", "12:30 monthly third") +
                              ev("<m04e", "even fourth") + ev("<m04o", "odd fourth") +
                              ev("<Sun>", "weekly sunday") + ev("<Mon1", "first monday") +
                              ev("<Sun2", "second sunday") + ev("05/03", "$Event text today") +
                              ev("05/03", "07:15 dated today") + ev("05/04", "$not today") +
                              ev("05/04", "dated tomorrow") + "H 05/06 a holiday line in the dated part\n");
  load_day_lists(d.ctx);
  const DaySchedule& s = d.ctx.days;
  // Schedule records come first, then repeating events, then dated ones. A time at the start of an
  // event's content is split off, as with 12:30; without one the time is "*****". 3 May is the
  // first Sunday, so <Sun> matches and <Sun2 does not.
  EXPECT_EQ(items(s.today), (std::vector<std::string>{"08:00|from the schedule|0", "*****|every day|1",
                                                      "12:30|monthly third|1", "*****|weekly sunday|1",
                                                      "07:15|dated today|2"}));
  // Tomorrow is the 4th of an odd month, so <m04o matches and <m04e does not.
  EXPECT_EQ(items(s.tomorrow), (std::vector<std::string>{"*****|every day|1", "*****|odd fourth|1",
                                                         "*****|first monday|1", "*****|dated tomorrow|2"}));
  // Content that begins with $ goes here without its $ and into neither list. The $ line for 05/04
  // shows that tomorrow's text is not taken.
  EXPECT_STREQ(s.event_text.c_str(), "Event text today");

  const HolidayTables& h = d.ctx.holidays;
  ASSERT_EQ(h.holiday_count, 3);
  // Rows are month, day and colour. A line without brackets, such as 01/15, gets HOLIDAY_COLOUR.
  const int expected_holidays[3][3] = {{5, 5, 3}, {1, 15, HOLIDAY_COLOUR}, {12, 24, 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h.holidays[i].month, expected_holidays[i][0]);
    EXPECT_EQ(h.holidays[i].day, expected_holidays[i][1]);
    EXPECT_EQ(h.holidays[i].colour, expected_holidays[i][2]);
  }
  // The entry after the last one has month 0, which no real date has, so it can serve as an end
  // mark.
  EXPECT_EQ(h.holidays[3].month, 0);
  ASSERT_EQ(h.weekday_colour_count, 3);
  // Rows are weekday, week and colour. Sunday is 0, and week 0 stands for a line without a week
  // number. [99] falls back to HOLIDAY_COLOUR.
  const int expected_weekdays[3][3] = {{0, 0, 6}, {6, 2, HOLIDAY_COLOUR}, {1, 3, HOLIDAY_COLOUR}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h.weekday_colours[i].weekday, expected_weekdays[i][0]);
    EXPECT_EQ(h.weekday_colours[i].week, expected_weekdays[i][1]);
    EXPECT_EQ(h.weekday_colours[i].colour, expected_weekdays[i][2]);
  }
  // Weekday 0 is Sunday, so the end of this table is marked by -1 and not by 0.
  EXPECT_EQ(h.weekday_colours[3].weekday, -1);
}

TEST(LoadDayLists, RepeatingEventsMatchTheirDays) {
  // The letters e and o ask for an even or odd month, judged on the day being tested: on 31 May
  // "<m01e" matches tomorrow, because 1 June falls in month 6. A digit after the weekday counts
  // its occurrence in the month, so "<Sun2" matches 10 May but not 3 May. Weekday names are
  // case-sensitive, as "<sun>" shows.
  const struct {
    const char* today;
    const char* kind;
    bool in_today, in_tomorrow;
  } cases[] = {
      {"1992/05/03", "<*", true, true},      {"1992/06/15", "<m15e", true, false},
      {"1992/07/15", "<m15e", false, false}, {"1992/06/14", "<m15e", false, true},
      {"1992/07/14", "<m15e", false, false}, {"1992/07/15", "<m15o", true, false},
      {"1992/05/15", "<m15>", true, false},  {"1992/05/31", "<m01e", false, true},
      {"1992/05/03", "<Sun>", true, false},  {"1992/05/03", "<Mon1", false, true},
      {"1992/05/10", "<Sun2", true, false},  {"1992/05/03", "<Sun2", false, false},
      {"1992/05/03", "<Sun3", false, false}, {"1992/05/03", "<sun>", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.today) + " " + c.kind);
    ScheduleDir d(c.today);
    d.write("KV_EVENT.DAT", ev(c.kind, "event"));
    load_day_lists(d.ctx);
    EXPECT_EQ(d.ctx.days.today.count, c.in_today ? 1 : 0);
    EXPECT_EQ(d.ctx.days.tomorrow.count, c.in_tomorrow ? 1 : 0);
    if (c.in_today) {
      EXPECT_EQ(d.ctx.days.today.items[0].origin, kFromRepeatingEvent);
    }
  }
}

TEST(LoadDayLists, HolidayTablesStopAtTheirSizes) {
  ScheduleDir d;
  std::string file;
  // The 75 lines name just 28 different days and still fill all 70 places, so repeated dates are
  // stored again and not merged.
  for (int i = 0; i < 75; ++i) file += "H 01/" + std::to_string(i % 28 + 1) + "\n";
  for (int i = 0; i < 25; ++i) file += "H Tue\n";
  d.write("KV_EVENT.DAT", file);
  load_day_lists(d.ctx);
  EXPECT_EQ(d.ctx.holidays.holiday_count, 70);
  EXPECT_EQ(d.ctx.holidays.weekday_colour_count, 20);
}

// The schedule table ---------------------------------------------------------------------------

TEST(LoadScheduleRecords, TakesTheHeaderAndTheDatedLines) {
  ScheduleDir d;
  d.write("KV_SCHED.DAT", kSchedule);
  // True tells that the file holds records due for the archive, here those of 30 April.
  EXPECT_TRUE(load_schedule_records(d.ctx));
  const ScheduleFileState& s = d.ctx.schedule;
  EXPECT_TRUE(s.has_header);
  // The header keeps its line feed. The empty line and the undated note do not enter the table,
  // yet a save gives the note back, as the save tests show.
  EXPECT_STREQ(s.header.c_str(), "* my schedule\n");
  EXPECT_EQ(lines(s.table), (std::vector<std::string>{
                                "1992/04/30 10:00 @carried", "1992/04/30 11:00 past",
                                "1992/05/03 09:00 today one", "1992/05/03 ***** today two**",
                                "1992/05/04 12:** tomorrow", "1992/05/05 *****", "1992/05/06 ***** later"}));
}

TEST(LoadScheduleRecords, CutsRecordsAt59BytesWithoutSplittingACharacter) {
  ScheduleDir d;
  // The head is 17 bytes, which leaves 42 of the 59 for text. With 41 letters the character would
  // end at byte 60, so the record stops at 58; with 42 letters it is full at 59; with 40 the
  // character fits exactly.
  const std::string head = "1992/05/03 ***** ";
  d.write("KV_SCHED.DAT", head + std::string(41, 'a') +
                              "\x97\x5c"
                              "more\n" +
                              head + std::string(42, 'a') + "\x97\x5c\n" + head + std::string(40, 'a') +
                              "\x97\x5c"
                              "more\n");
  load_schedule_records(d.ctx);
  const ScheduleTable& t = d.ctx.schedule.table;
  ASSERT_EQ(t.count(), 3);
  EXPECT_EQ(t[0].size(), 58u);
  EXPECT_EQ(t[1].size(), 59u);
  EXPECT_EQ(std::string(t[2].c_str()), head + std::string(40, 'a') + "\x97\x5c");
}

TEST(LoadScheduleRecords, MissingFileLeavesTheTableAsItWas) {
  ScheduleDir d;
  // Two lines are put in beforehand to show that a failed load does not empty the table. The
  // caller cannot take its contents for those of the file.
  d.ctx.schedule.table.lines.resize(2);
  EXPECT_FALSE(load_schedule_records(d.ctx));
  EXPECT_EQ(d.ctx.schedule.table.count(), 2);
}

TEST(LoadScheduleRecords, ReadsAtMost1500Lines) {
  ScheduleDir d;
  std::string file;
  for (int i = 0; i < 1600; ++i) file += "1992/06/01 ***** line " + std::to_string(i) + "\n";
  d.write("KV_SCHED.DAT", file);
  // False does not report the cut at 1500 lines: it says that no record is old, all of them being
  // dated 1 June.
  EXPECT_FALSE(load_schedule_records(d.ctx));
  EXPECT_EQ(d.ctx.schedule.table.count(), 1500);
  ScheduleTable found;
  EXPECT_EQ(load_matching_lines(d.ctx, found, "", kMatchScheduleFile), 1500);
  EXPECT_EQ(load_lines_in_range(d.ctx, found, "1992", "1992", true), 1500);
}

TEST(LoadScheduleRecords, TheArchiveCutFollowsSchOld) {
  // By day the cut is today, so 2 May is old. By month it is the start of the current month, so 1
  // May stays and 30 April is old.
  const struct {
    bool by_day;
    const char* record;
    bool old;
  } cases[] = {
      {true, "1992/05/02 ***** x", true},   {true, "1992/05/03 ***** x", false},
      {false, "1992/05/01 ***** x", false}, {false, "1992/04/30 ***** x", true},
      {true, "1991/12/31 ***** x", true},   {false, "1992/06/01 ***** x", false},
  };
  for (const auto& c : cases) {
    ScheduleDir d;
    d.ctx.model.settings.old_schedule_by_day = c.by_day;
    d.write("KV_SCHED.DAT", std::string(c.record) + "\n");
    EXPECT_EQ(load_schedule_records(d.ctx), c.old) << c.record << (c.by_day ? " D" : " M");
  }
}

TEST(SaveScheduleRecords, ArchivesPastRecordsAndCarriesAtRecordsToToday) {
  ScheduleDir d;
  d.write("KV_SCHED.DAT", kSchedule);
  d.write("KV_SCHED.OLD", "1990/01/01 ***** ancient\n");
  ASSERT_TRUE(load_schedule_records(d.ctx));
  ASSERT_TRUE(save_schedule_records(d.ctx, d.ctx.schedule.table, d.ctx.schedule.table.count()));
  // The @ record moves to today's date and keeps its time and place. The record of 5 May has no
  // text and is dropped from the schedule without going to the archive. The undated line survives
  // although the table does not hold it.
  EXPECT_EQ(d.read("KV_SCHED.DAT"),
            "* my schedule\n\n"
            "1992/05/03 10:00 @carried\n"
            "1992/05/03 09:00 today one\n"
            "1992/05/03 ***** today two**\n"
            "1992/05/04 12:** tomorrow\n"
            "1992/05/06 ***** later\n"
            "note without a date\n");
  EXPECT_EQ(d.read("KV_SCHED.OLD"), "1990/01/01 ***** ancient\n1992/04/30 11:00 past\n");
  // A file left under this name would be taken for an unfinished move by recover_schedule_archive
  // at the next start.
  EXPECT_FALSE(d.exists("KV_SCHED.TMP"));
}

TEST(SaveScheduleRecords, MonthlyCutKeepsEarlierDaysOfThisMonth) {
  ScheduleDir d;
  d.ctx.model.settings.old_schedule_by_day = false;
  d.write("KV_SCHED.DAT", "1992/04/30 ***** april\n1992/05/01 ***** may first\n1992/05/03 ***** today\n");
  ASSERT_TRUE(load_schedule_records(d.ctx));
  ASSERT_TRUE(save_schedule_records(d.ctx, d.ctx.schedule.table, 3));
  // 1 May is past but lies in the current month, so it stays. The archive did not exist before and
  // is made by this save.
  EXPECT_EQ(d.read("KV_SCHED.DAT"), "1992/05/01 ***** may first\n1992/05/03 ***** today\n");
  EXPECT_EQ(d.read("KV_SCHED.OLD"), "1992/04/30 ***** april\n");
}

TEST(SaveScheduleRecords, KeepsLongArchiveLinesWhole) {
  ScheduleDir d;
  // At 117 bytes before its line feed the line is about twice the 59 bytes of a table record. It
  // would come back cut if the archive passed through the table, and the empty CR LF line after it
  // must survive too.
  const std::string long_line = "1980/01/01 ***** " + std::string(100, 'x') + "\n";
  d.write("KV_SCHED.OLD", long_line + "\r\n");
  d.write("KV_SCHED.DAT", "1992/05/01 ***** gone\n");
  ASSERT_TRUE(load_schedule_records(d.ctx));
  ASSERT_TRUE(save_schedule_records(d.ctx, d.ctx.schedule.table, 1));
  EXPECT_EQ(d.read("KV_SCHED.OLD"), long_line + "\r\n1992/05/01 ***** gone\n");
  EXPECT_EQ(d.read("KV_SCHED.DAT"), "");
}

TEST(SaveScheduleRecords, AFailedArchiveWriteChangesNothing) {
  ScheduleDir d;
  d.write("KV_SCHED.DAT", kSchedule);
  d.write("KV_SCHED.OLD", "1990/01/01 ***** ancient\n");
  std::filesystem::create_directory(d.path("KV_SCHED.TMP"));  // the temporary file cannot take its name
  ASSERT_TRUE(load_schedule_records(d.ctx));
  EXPECT_FALSE(save_schedule_records(d.ctx, d.ctx.schedule.table, d.ctx.schedule.table.count()));
  EXPECT_EQ(d.read("KV_SCHED.DAT"), kSchedule);
  EXPECT_EQ(d.read("KV_SCHED.OLD"), "1990/01/01 ***** ancient\n");
  // The directory does not belong to the save, so cleaning up after the failure must not remove
  // it.
  EXPECT_TRUE(std::filesystem::is_directory(d.path("KV_SCHED.TMP")));
}

TEST(SaveScheduleRecords, AFullDiskChangesNothing) {
  // Three places a save can run out of room: the archive copy, the schedule file after the
  // archive was written, the schedule file without any archiving.
  const std::string big_old = std::string(3000, 'o') + "\n";
  // These 200 records come to about 5,500 bytes, well over the 2000 the test allows, while the
  // 3001 bytes of big_old put the archive over the limit before anything is added.
  std::string big_schedule;
  for (int i = 0; i < 200; ++i) big_schedule += "1992/06/01 ***** record " + std::to_string(i) + "\n";
  const struct {
    const char* what;
    std::string old, schedule;
  } cases[] = {
      {"archive", big_old, "1992/05/01 ***** past\n1992/06/01 ***** future\n"},
      {"schedule after archive", "1990/01/01 ***** ancient\n", "1992/05/01 ***** past\n" + big_schedule},
      {"schedule alone", "1990/01/01 ***** ancient\n", big_schedule},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScheduleDir d;
    d.write("KV_SCHED.DAT", c.schedule + "1992/05/03 ***** changed today\n");
    d.write("KV_SCHED.OLD", c.old);
    // The result is not checked, because the third case has no past record and returns false.
    load_schedule_records(d.ctx);
    d.write("KV_SCHED.DAT", c.schedule);
    bool saved;
    {
      // The limit counts for each file by itself, so in the second case the short archive is
      // written and the schedule then fails. The inner block lifts the limit before the checks.
      FileSizeLimit limit(2000);
      saved = save_schedule_records(d.ctx, d.ctx.schedule.table, d.ctx.schedule.table.count());
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(d.read("KV_SCHED.DAT"), c.schedule);
    // In the second case this shows that the lines already added to the archive were taken back;
    // otherwise the past record would stand in both files.
    EXPECT_EQ(d.read("KV_SCHED.OLD"), c.old);
    EXPECT_FALSE(d.exists("KV_SCHED.TMP"));
    // Goes through the whole directory, so that a temporary file is found under whatever name it
    // was left.
    for (const auto& entry : std::filesystem::directory_iterator(d.dir))
      EXPECT_TRUE(entry.path().filename() == "KV_SCHED.DAT" || entry.path().filename() == "KV_SCHED.OLD")
          << entry.path();
  }
}

TEST(ArchiveOldSchedule, MovesPastRecordsAndReleasesTheTable) {
  ScheduleDir d;
  d.write("KV_SCHED.DAT", "1992/05/02 ***** yesterday\n1992/05/03 ***** today\n");
  archive_old_schedule(d.ctx);
  EXPECT_EQ(d.read("KV_SCHED.DAT"), "1992/05/03 ***** today\n");
  EXPECT_EQ(d.read("KV_SCHED.OLD"), "1992/05/02 ***** yesterday\n");
  // Clearing a vector keeps its capacity, so 0 shows that the memory itself was given back.
  EXPECT_EQ(d.ctx.schedule.table.lines.capacity(), 0u);
}

TEST(ArchiveOldSchedule, LeavesACurrentScheduleAlone) {
  ScheduleDir d;
  const std::string file = "* header\n1992/05/03 ***** today\n";  // no empty line: not rewritten
  d.write("KV_SCHED.DAT", file);
  archive_old_schedule(d.ctx);
  // A rewrite puts an empty line after the header, so unchanged bytes show that the file was not
  // written at all when nothing was old.
  EXPECT_EQ(d.read("KV_SCHED.DAT"), file);
  EXPECT_FALSE(d.exists("KV_SCHED.OLD"));
}

// Searches -------------------------------------------------------------------------------------

TEST(LoadMatchingLines, FindsTextOnlyAtCharacterBoundaries) {
  ScheduleDir d;
  // 予定 is 97 5C 92 E8: a backslash and "\x5c\x92" occur only inside characters.
  d.write("KV_SCHED.DAT",
          "* header\n\n1992/05/03 ***** \x97\x5c\x92\xe8\n1992/05/04 ***** a\\b\n1992/05/05 ***** \x97\x5c"
          "x\n");
  ScheduleTable t;
  // The byte 5C also ends the first character of two other records. A plain byte search would
  // return three lines, not one.
  EXPECT_EQ(load_matching_lines(d.ctx, t, "\\", kMatchScheduleFile), 1);
  EXPECT_EQ(lines(t), (std::vector<std::string>{"1992/05/04 ***** a\\b"}));
  EXPECT_EQ(load_matching_lines(d.ctx, t, "\x5c\x92", kMatchScheduleFile), 0);
  // The whole character is found both before another character and before a plain letter.
  EXPECT_EQ(load_matching_lines(d.ctx, t, "\x97\x5c", kMatchScheduleFile), 2);
  EXPECT_TRUE(d.ctx.schedule.has_header);
  EXPECT_EQ(load_matching_lines(d.ctx, t, "", kMatchScheduleFile), 3);  // not the header, not the empty line
}

TEST(LoadMatchingLines, SearchesTheEventAndPersonalFiles) {
  ScheduleDir d;
  // With its date this line is 72 bytes long. Event lines are cut at 54 bytes, not at the 59 of
  // schedule records.
  d.write("KV_EVENT.DAT", "H 05/05\n" + ev("05/03", "dated " + std::string(60, 'e')));
  d.write("MYDATA.TXT", "* not a header here\nphone 1234\n");
  ScheduleTable t;
  ASSERT_EQ(load_matching_lines(d.ctx, t, "dated", kMatchEventFile), 1);
  EXPECT_EQ(t[0].size(), 54u);
  EXPECT_EQ(load_matching_lines(d.ctx, t, "1234", kMatchSearchFile), 0);  // K_FILE not set
  d.ctx.model.settings.search_file = "MYDATA.TXT";
  // The line with the asterisk counts as a found line, since a header is something the schedule
  // file alone has; has_header stays false for the same reason.
  EXPECT_EQ(load_matching_lines(d.ctx, t, "", kMatchSearchFile), 2);
  EXPECT_FALSE(d.ctx.schedule.has_header);
  d.ctx.model.settings.search_file = "NOFILE.TXT";
  EXPECT_EQ(load_matching_lines(d.ctx, t, "", kMatchSearchFile), 0);
}

TEST(LoadMatchingLines, TheScheduleListArchivesAndShowsWhatTheFileHolds) {
  ScheduleDir d;
  d.write("KV_SCHED.DAT", kSchedule);
  ScheduleTable t;
  // Seven dated lines and the undated note make 8. The table of load_schedule_records would hold
  // just the seven.
  EXPECT_EQ(load_matching_lines(d.ctx, t, "", kMatchScheduleFile), 8);  // a plain search changes nothing
  EXPECT_EQ(d.read("KV_SCHED.DAT"), kSchedule);
  // The list moves old records to the archive before it reads, so two lines fewer remain: the past
  // record and the one without text.
  EXPECT_EQ(load_matching_lines(d.ctx, t, "", kMatchScheduleList), 6);
  EXPECT_EQ(lines(t), (std::vector<std::string>{"1992/05/03 10:00 @carried", "1992/05/03 09:00 today one",
                                                "1992/05/03 ***** today two**", "1992/05/04 12:** tomorrow",
                                                "1992/05/06 ***** later", "note without a date"}));
  EXPECT_EQ(d.read("KV_SCHED.OLD"), "1992/04/30 11:00 past\n");
  EXPECT_EQ(
      d.read("KV_SCHED.DAT"),
      "* my schedule\n\n1992/05/03 10:00 @carried\n1992/05/03 09:00 today one\n1992/05/03 ***** today two**\n"
      "1992/05/04 12:** tomorrow\n1992/05/06 ***** later\nnote without a date\n");
}

TEST(LoadMatchingLines, ARecordRightAfterTheHeaderIsKept) {
  ScheduleDir d;
  // With no empty line after the header, the first record stands where a reader may expect the
  // separator. Skipping that line unseen would lose the record of 1 May; here it must reach the
  // archive, and the rewrite adds the missing empty line.
  d.write("KV_SCHED.DAT", "* header\n1992/05/01 ***** old\n1992/05/04 ***** next\n");
  ScheduleTable t;
  EXPECT_EQ(load_matching_lines(d.ctx, t, "", kMatchScheduleList), 1);
  EXPECT_EQ(d.read("KV_SCHED.OLD"), "1992/05/01 ***** old\n");
  EXPECT_EQ(d.read("KV_SCHED.DAT"), "* header\n\n1992/05/04 ***** next\n");
}

TEST(LoadLinesInRange, ComparesBoundsAsTextOverTheirOwnLength) {
  ScheduleDir d;
  d.write("KV_SCHED.DAT",
          "* h\n\n1992/04/30 ***** a\n1992/05/03 ***** b\n1992/05/31 ***** c\n1992/07/31 ***** d\n"
          "1992/08/01 ***** e\n");
  d.write("KV_EVENT.DAT",
          "H 05/03\n" + ev("<*", "x") + ev("01/05", "jan") + ev("05/03", "may") + ev("12/25", "dec"));
  // A bound is compared with as many bytes of the line as it has itself, so "1992/05" as upper
  // bound takes in 31 May. A dash in a bound works like a slash. "1992/5/3" finds nothing, since
  // its 5 sorts after the 0 in "1992/05". An empty lower bound lets everything through, and a
  // range from 12/20 to 01/10 does not wrap round the year's end. Holiday and repeating lines are
  // not counted.
  const struct {
    const char* from;
    const char* to;
    bool schedule;
    int count;
  } cases[] = {
      {"1992/05/03", "1992/05/03", true, 1}, {"1992-05-03", "1992-05-03", true, 1},
      {"1992/5/3", "1992/5/3", true, 0},     {"1992/05", "1992/05", true, 2},
      {"1992/05", "1992/07", true, 3},       {"", "9", true, 5},
      {"05/03", "05/03", false, 1},          {"05-03", "12-31", false, 2},
      {"12/20", "01/10", false, 0},          {"01", "12", false, 3},
  };
  for (const auto& c : cases) {
    ScheduleTable t;
    EXPECT_EQ(load_lines_in_range(d.ctx, t, c.from, c.to, c.schedule), c.count) << c.from << " - " << c.to;
  }
  ScheduleTable t;
  EXPECT_EQ(load_lines_in_range(d.ctx, t, "1992/05", "1992/05", true), 2);
  EXPECT_EQ(lines(t), (std::vector<std::string>{"1992/05/03 ***** b", "1992/05/31 ***** c"}));
}

}  // namespace

namespace {

// Files built from the pieces schedule and event lines are made of, with broken characters,
// carriage returns, end-of-file marks and NUL bytes among them.
std::string random_schedule_file(std::mt19937& random) {
  // The line feed stands here three times to be drawn more often, which gives more and shorter
  // lines. The 40 digits push lines over the length limits.
  static const char* const pieces[] = {
      "1992/05/03 ", "1992/05/04 ",
      "1992/04/30 ", "1993/01/01 ",
      "12:00 ",      "*****",
      "@",           "*",
      "**",          "\x97\x5c",
      "\x92\xe8",    "\x82",
      "\r",          "\n",
      "\n",          "\n",
      "\x1a",        "",
      "H ",          "<",
      "m15e",        "Sun",
      "Mon2",        ">",
      "[",           "]",
      "A",           "99",
      "05/03 ",      "$",
      ":",           "-",
      "text ",       "0123456789012345678901234567890123456789",
  };
  std::string file;
  // Zero pieces are possible too, which gives an empty file.
  const int n = static_cast<int>(random() % 400);
  for (int i = 0; i < n; ++i) {
    const char* piece = pieces[random() % (sizeof pieces / sizeof pieces[0])];
    file += piece[0] == '\0' ? std::string(1, '\0') : std::string(piece);  // "" stands for a NUL byte
  }
  return file;
}

TEST(ScheduleFiles, ArbitraryBytesAreReadWithinTheLimitsAndSavingSettles) {
  // The seed is fixed and the generator's sequence is laid down by the standard, so a failing
  // round comes back under the same number. All rounds draw from one generator: to reach a later
  // file, the earlier ones must still be drawn.
  std::mt19937 random(1992);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("file " + std::to_string(round));
    ScheduleDir d;
    const std::string file = random_schedule_file(random);
    d.write("KV_SCHED.DAT", file);
    d.write("KV_EVENT.DAT", file);
    load_day_lists(d.ctx);
    for (const DayList* list : {&d.ctx.days.today, &d.ctx.days.tomorrow}) {
      // An assertion and not an expectation, because the loop below relies on this count for its
      // indexing.
      ASSERT_LE(list->count, 12);
      for (int i = 0; i < list->count; ++i) {
        EXPECT_LE(list->items[i].time.size(), 5u);
        EXPECT_LE(list->items[i].text.size(), 42u);
      }
    }
    EXPECT_LE(d.ctx.days.event_text.size(), 56u);
    EXPECT_LE(d.ctx.holidays.holiday_count, 70);
    EXPECT_LE(d.ctx.holidays.weekday_colour_count, 20);

    ScheduleTable found;
    for (int source = 0; source <= 2; ++source) {
      load_matching_lines(d.ctx, found, "\x97\x5c", source);
      // Source 0 has the 54-byte limit of event lines, the other two the 59 bytes of schedule
      // records.
      for (int i = 0; i < found.count(); ++i) EXPECT_LE(found[i].size(), source == 0 ? 54u : 59u);
    }
    // The results of these two calls are not checked; they are made to run the range search over
    // broken input.
    load_lines_in_range(d.ctx, found, "1992-05", "1993", true);
    load_lines_in_range(d.ctx, found, "05-03", "12", false);

    // The editor's round trip, three times: from the second save on the file must stay the same.
    std::string saved[3];
    // The first save still changes the data: it archives past records, drops those without text
    // and gives @ records today's date after the sort, so the next sort can place them
    // differently. That is why the second and third results are compared and the first is not.
    for (std::string& s : saved) {
      load_schedule_records(d.ctx);
      ScheduleTable& t = d.ctx.schedule.table;
      for (int i = 0; i < t.count(); ++i) ASSERT_LE(t[i].size(), 59u);
      sort_schedule_records(t, t.count());
      ASSERT_TRUE(save_schedule_records(d.ctx, t, t.count()));
      s = d.read("KV_SCHED.DAT");
    }
    EXPECT_EQ(saved[1], saved[2]);
  }
}

}  // namespace

namespace {

TEST(SaveScheduleRecords, AnArchiveThatIsNoFileIsNeitherReplacedNorEmptied) {
  ScheduleDir d;
  d.write("KV_SCHED.DAT", kSchedule);
  std::filesystem::create_directory(d.path("KV_SCHED.OLD"));
  // The file inside keeps the directory from being empty and would show if the save had cleared it
  // out.
  d.write("KV_SCHED.OLD/inside", "x");
  ASSERT_TRUE(load_schedule_records(d.ctx));
  EXPECT_FALSE(save_schedule_records(d.ctx, d.ctx.schedule.table, d.ctx.schedule.table.count()));
  // With no archive to take them, the past records must stay in the schedule.
  EXPECT_EQ(d.read("KV_SCHED.DAT"), kSchedule);
  EXPECT_EQ(d.read("KV_SCHED.OLD/inside"), "x");
  EXPECT_FALSE(d.exists("KV_SCHED.TMP"));
}

}  // namespace
