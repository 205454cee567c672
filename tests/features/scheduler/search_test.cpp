#include "features/scheduler/search.h"

#include <gtest/gtest.h>

#include <string>

#include "app/main_loop.h"
#include "data/schedule_files.h"
#include "data/schedule_fixture.h"
#include "screen/console_ops.h"
#include "screen/text_screen.h"
#include "support/screen_reading.h"

namespace {

// A schedule file of May to July 1992 and an event file of the year's turn; ASCII texts so that
// the screen reads back as plain characters.
constexpr const char* kSchedule =
    "*** schedule ***\n"
    "\n"
    "1992/04/30 09:00 april\n"
    "1992/05/03 10:00 *starred\n"
    "1992/05/03 12:00 @carried\n"
    "1992/05/20 08:00 may\n"
    "1992/06/01 08:00 june\n"
    "1992/07/31 08:00 july\n"
    "1992/08/01 08:00 august\n";
constexpr const char* kEvents =
    "H 05/03[2]\n"
    "12/24 eve\n"
    "12/31 last\n"
    "01/01 first\n"
    "01/10 tenth\n";

struct SearchFixture : ::testing::Test {
  ScheduleDir d;
  SearchFixture() {
    d.write("KV_SCHED.DAT", kSchedule);
    d.write("KV_EVENT.DAT", kEvents);
    d.host.idle_limit = 50;
  }
  // Row r (1-18) of the lines area of the list window.
  std::string area_row(int r, int n = 40) const { return screen_cells(d.machine.text, 16, 5 + r, n); }
  // The count before "件" on the title row of the list window.
  std::string count_shown(bool events = false) const {
    return screen_cells(d.machine.text, events ? 62 : 66, 4, 4);
  }
  // Types keys, then runs body until the script runs out with the list window still open.
  template <typename Body>
  void run_until_idle(const std::string& keys, Body body) {
    d.host.type(keys);
    EXPECT_THROW(body(), ScriptExhausted);
  }
};

TEST_F(SearchFixture, DateSearchesCompareTheTypedBoundsAsText) {
  struct Case {
    int period, schedule;
    const char* keys;
    const char* count;
    const char* first;  // the first line shown, "" for none
  } cases[] = {
      {0, 1, "1992/05/03\r", "   2", "1992/05/03 10:00 starred"},
      {0, 1, "1992-05-03\r", "   2", "1992/05/03 10:00 starred"},
      {0, 1, "1992/5/3\r", "   0", ""},
      {0, 1, "1992/05\r", "   3", "1992/05/03 10:00 starred"},
      {1, 1,
       "1992/05\x18"
       "1992/07\r",
       "   5", "1992/05/03 10:00 starred"},
      {1, 1,
       "1992/05\x18"
       "1992/07\x05"
       "\b6\r",
       "   2", "1992/06/01 08:00 june"},
      {0, 0, "12/31\r", "   1", "12/31 last"},
      {1, 0,
       "12/20\x18"
       "01/10\r",
       "   0", ""},
      {1, 0,
       "01/01\x18"
       "01/10\r",
       "   2", "01/01 first"},
  };
  for (const Case& c : cases) {
    run_until_idle(c.keys, [&] { search_by_date(d.ctx, c.period, c.schedule); });
    EXPECT_EQ(count_shown(!c.schedule), c.count) << c.keys;
    const std::string first = c.first;
    EXPECT_EQ(area_row(1, static_cast<int>(first.size()) + 1), first + " ") << c.keys;
    d.ctx.scheduler.search.results.release();
  }
}

TEST_F(SearchFixture, EscInTheDateDialogPutsTheScreenBack) {
  put_text(d.ctx, 18, 11, 7, "under the dialog");
  d.host.type("1992\x1b");
  EXPECT_EQ(search_by_date(d.ctx, 1, 1), 0);
  EXPECT_EQ(screen_cells(d.machine.text, 18, 11, 16), "under the dialog");
  EXPECT_EQ(d.ctx.scheduler.search.results.count(), 0);
}

TEST_F(SearchFixture, TextSearchesOfEachFile) {
  d.write("PHONE.TXT", "alice 0123\nbob 4567\n\x82\x60\x82\x61 kanji\ncarol \x1b[2J\n");
  d.ctx.model.settings.search_file = "PHONE.TXT";
  struct Case {
    int kind;
    const char* keys;
    const char* count;
    const char* first;
  } cases[] = {
      {kSearchSchedule, "08:00\r", "   4", "1992/05/20 08:00 may"},
      {kSearchSchedule, "carried\r", "   1", "1992/05/03 12:00 carried"},
      {kSearchSchedule, "\r", "   7", "1992/04/30 09:00 april"},
      {kSearchEvents, "st\r", "   2", "12/31 last"},
      {kSearchPersonalData, "bob\r", "   1", "bob 4567"},
      // A control byte of the file shows as a blank instead of clearing the screen.
      {kSearchPersonalData, "carol\r", "   1", "carol  [2J"},
      // 60h is the trail byte of the first kanji only: no match inside a character.
      {kSearchPersonalData, "`\r", "   0", ""},
  };
  for (const Case& c : cases) {
    run_until_idle(c.keys, [&] { search_by_text(d.ctx, c.kind); });
    EXPECT_EQ(count_shown(c.kind == kSearchEvents), c.count) << c.keys;
    const std::string first = c.first;
    EXPECT_EQ(area_row(1, static_cast<int>(first.size()) + 1), first + " ") << c.keys;
    d.ctx.scheduler.search.results.release();
  }
}

TEST_F(SearchFixture, AMissingPersonalDataFileGivesAnEmptyList) {
  for (const char* name : {"", "NONE.TXT"}) {
    d.ctx.model.settings.search_file = name;
    run_until_idle("x\r", [&] { search_by_text(d.ctx, kSearchPersonalData); });
    EXPECT_EQ(count_shown(), "   0") << name;
    EXPECT_EQ(area_row(1), std::string(40, ' ')) << name;
    EXPECT_EQ(d.ctx.scheduler.search.results.count(), 0);
  }
}

TEST_F(SearchFixture, TheScheduleListArchivesOldRecordsAndShowsEveryOther) {
  d.ctx.today.today_key = "1992/05/20";
  run_until_idle("", [&] { search_by_text(d.ctx, kSearchScheduleList); });
  EXPECT_EQ(screen_cells(d.machine.text, 37, 4, 7), "chedule");
  // The carried record comes under today's date; the ones before today are archived.
  EXPECT_EQ(count_shown(), "   5");
  EXPECT_EQ(area_row(1, 25), "1992/05/20 12:00 carried ");
  EXPECT_EQ(area_row(2, 21), "1992/05/20 08:00 may ");
  EXPECT_NE(d.read("KV_SCHED.OLD").find("1992/04/30 09:00 april"), std::string::npos);
  EXPECT_EQ(d.read("KV_SCHED.DAT").find("april"), std::string::npos);
}

// 30 numbered lines for the scrolling tests.
struct ScrollFixture : SearchFixture {
  ScrollFixture() {
    std::string lines = "*** schedule ***\n\n";
    for (int i = 0; i < 30; ++i)
      lines += "1992/06/" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + " 08:00 line " +
               std::to_string(i) + "\n";
    d.write("KV_SCHED.DAT", lines);
  }
  std::string line_at(int r) const {
    std::string row = area_row(r, 40);
    const std::size_t at = row.find("line ");
    return at == std::string::npos ? "" : row.substr(at, row.find(' ', at + 5) - at);
  }
};

TEST_F(ScrollFixture, KeysScrollWithinTheListAndStopAtItsEnds) {
  struct Case {
    const char* keys;
    const char* top;     // the line on area row 1
    const char* bottom;  // the line on area row 18
  } cases[] = {
      {"", "line 0", "line 17"},
      {"\x12", "line 0", "line 17"},              // ROLL DOWN on the first screen
      {"\x05", "line 0", "line 17"},              // UP on the first line
      {"\x18\x18", "line 2", "line 19"},          // DOWN twice
      {"\x11", "line 12", "line 29"},             // ROLL UP stops at the last line
      {"\x11\x18\x18", "line 12", "line 29"},     // DOWN on the last screen
      {"\x11\x05", "line 11", "line 28"},         // UP after the end
      {"\x11\x12", "line 0", "line 17"},          // ROLL DOWN back to the start
      {"\x18\x18\x18\x12", "line 0", "line 17"},  // ROLL DOWN stops at the first line
      {"\x11\x11\x12\x12\x18", "line 1", "line 18"},
  };
  for (const Case& c : cases) {
    run_until_idle(std::string("\r") + c.keys, [&] { search_by_text(d.ctx, kSearchSchedule); });
    EXPECT_EQ(count_shown(), "  30") << c.keys;
    EXPECT_EQ(line_at(1), c.top) << testing::PrintToString(c.keys);
    EXPECT_EQ(line_at(18), c.bottom) << testing::PrintToString(c.keys);
    d.ctx.scheduler.search.results.release();
  }
}

TEST_F(ScrollFixture, ScrollFunctionsReturnTheNewTop) {
  ScheduleTable& list = d.ctx.scheduler.search.results;
  load_matching_lines(d.ctx, list, "", kMatchScheduleFile);
  set_window(d.ctx, 16, 6, 77, 23);
  EXPECT_EQ(scroll_list_forward(d.ctx, 18, -18, 29), 0);
  EXPECT_EQ(line_at(1), "line 0");
  EXPECT_EQ(scroll_list_forward(d.ctx, 5, 0, 29), 5);
  EXPECT_EQ(scroll_list_forward(d.ctx, 18, 5, 29), 12);
  EXPECT_EQ(scroll_list_forward(d.ctx, 1, 12, 29), 12);
  EXPECT_EQ(scroll_list_back(d.ctx, 18, 12), 0);
  EXPECT_EQ(line_at(1), "line 0");
  EXPECT_EQ(line_at(18), "line 17");
  EXPECT_EQ(scroll_list_back(d.ctx, 1, 0), 0);
  // A list shorter than the area never moves.
  EXPECT_EQ(scroll_list_forward(d.ctx, 1, -13, 4), -13);
}

TEST_F(SearchFixture, FileOutputWritesTheListAndRefusesTheProgramsOwnFiles) {
  const std::string schedule_before = d.read("KV_SCHED.DAT");
  // A refused name, the key that ends the message, then a name that is written.
  run_until_idle("1992/05\rFKV_SCHED.DAT\r \b\b\b\b\b\b\b\b\b\b\b\bOUT.TXT\r",
                 [&] { search_by_date(d.ctx, 0, 1); });
  EXPECT_EQ(d.read("KV_SCHED.DAT"), schedule_before);
  EXPECT_EQ(d.read("OUT.TXT"), "1992/05/03 10:00 starred\n1992/05/03 12:00 carried\n1992/05/20 08:00 may\n");
  // Back in the list: it still scrolls and shows its lines.
  EXPECT_EQ(area_row(1, 24), "1992/05/03 10:00 starred");
  EXPECT_EQ(d.ctx.screen.main_screen_clear, 0);
}

TEST_F(SearchFixture, TheScheduleListPutsTheScreenBackAfterAFileOutput) {
  d.ctx.today.today_key = "1992/04/01";
  put_text(d.ctx, 20, 12, 7, "menu text under the list");
  d.host.type("FOUT.TXT\r\x1b");
  EXPECT_EQ(search_by_text(d.ctx, kSearchScheduleList), 1);
  EXPECT_TRUE(d.exists("OUT.TXT"));
  EXPECT_EQ(screen_cells(d.machine.text, 20, 12, 24), "menu text under the list");
  EXPECT_EQ(d.ctx.screen.main_screen_clear, 1);
}

TEST_F(SearchFixture, TheMenuRunsTheKindAndRemembersIt) {
  put_text(d.ctx, 20, 12, 7, "menu text under the list");
  EXPECT_EQ(d.ctx.scheduler.search.last_kind, 1);
  d.host.type("\x1b");  // the menu itself cancelled
  EXPECT_EQ(search_data(d.ctx), 0);
  EXPECT_EQ(screen_cells(d.machine.text, 20, 12, 24), "menu text under the list");

  d.host.type("6st\r\x1b");  // event text search, then the list closed
  EXPECT_EQ(search_data(d.ctx), 6);
  EXPECT_EQ(d.ctx.scheduler.search.last_kind, 6);
  EXPECT_EQ(screen_cells(d.machine.text, 20, 12, 24), "menu text under the list");
  EXPECT_EQ(d.ctx.screen.main_screen_clear, 1);
  EXPECT_EQ(d.ctx.scheduler.search.results.count(), 0);

  d.host.type("2\x1b");  // the period dialog cancelled: the menu closes too
  EXPECT_EQ(search_data(d.ctx), 2);
  EXPECT_EQ(screen_cells(d.machine.text, 20, 12, 24), "menu text under the list");
  // RETURN takes the kind marked, the one chosen last.
  run_until_idle("\r", [&] { search_data(d.ctx); });
  EXPECT_EQ(screen_cells(d.machine.text, 27, 13, 1), "[");  // the second field of the period dialog
}

TEST_F(SearchFixture, TheMainLoopOpensTheSearchAndTheScheduleList) {
  LoopPass pass;
  pass.key = 'K';
  d.host.type("\x1b");
  EXPECT_TRUE(dispatch_scheduler_keys(d.ctx, pass));
  pass.key = 'A';
  run_until_idle("", [&] { dispatch_scheduler_keys(d.ctx, pass); });
  EXPECT_EQ(screen_cells(d.machine.text, 37, 4, 7), "chedule");
}

}  // namespace
