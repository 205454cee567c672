// The schedule editor in the real program, headless: the day form writes KV_SCHED.DAT, the
// calendar cursor picks the day, ESC and the limits keep the file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "features/scheduler/schedule_editor.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A kanji pair in Shift-JIS (the file) and UTF-8 (typed keys and text dumps).
constexpr const char* kKanjiSjis = "\x8a\xbf\x8e\x9a";  // 漢字
constexpr const char* kKanjiUtf8 = "漢字";

struct ScheduleEditorEndToEnd : ::testing::Test {
  TempDir temp{"korvex_editor_"};
  const fs::path dir = temp.path;
  void SetUp() override {
    write("KV_DATA.DAT",
          "*** Switch ***\nMOUSE    = OFF\nTM_SECON = OFF\nTM_12/24 = 24\n\n*** Function_Key ***\n[ "
          "1]Sched\n/=S\n");
  }
  void write(const std::string& name, const std::string& text) { write_file(dir / name, text); }
  std::string schedule() { return read_file(dir / "KV_SCHED.DAT"); }
  int run(const std::string& clock, const std::string& keys) {
    return HeadlessRun(dir).clock(clock).keys(keys).dump_dir(".").capture().run().exit_code;
  }
  // Row (1-25) of a text dump.
  std::string row(const std::string& dump, int r) { return text_row(read_file(dir / (dump + ".txt")), r); }
  bool dump_has(const std::string& dump, const std::string& text) {
    return read_file(dir / (dump + ".txt")).find(text) != std::string::npos;
  }
};

TEST_F(ScheduleEditorEndToEnd, TypedItemsAreSavedSortedAndShownInThePanels) {
  write("KV_SCHED.DAT", "2026/05/03 10:00 Meeting\n2026/05/04 09:00 tomorrow\n");
  // Row 1 of today's form: text, TAB, a four-character time; a new row 0 by RETURN with a
  // kanji text and no time.
  ASSERT_EQ(
      run("2026-05-03 08:00:00",
          "S{WAIT 0.3}{DUMP selection}{ENTER}{DOWN}Lunch{TAB}9:30{WAIT 0.2}{DUMP form}{TAB}{UP}{ENTER}" +
              std::string(kKanjiUtf8) + "{F5}{WAIT 0.3}{DUMP saved}{ESC}{WAIT 0.3}{DUMP after}"),
      3);
  EXPECT_EQ(schedule(),
            "2026/05/03 ***** " + std::string(kKanjiSjis) +
                "\n2026/05/03 10:00 Meeting\n2026/05/03 9:30* Lunch\n2026/05/04 09:00 tomorrow\n");

  // The day selection: its title above the calendar, today's records below.
  EXPECT_NE(row("selection", 2).find("予定設定"), std::string::npos) << row("selection", 2);
  EXPECT_NE(row("selection", 13).find("5月 3日の予定"), std::string::npos) << row("selection", 13);
  EXPECT_NE(row("selection", 15).find("10:00 Meeting"), std::string::npos) << row("selection", 15);
  // The form window with its title and the typed row.
  EXPECT_NE(row("form", 4).find("5月 3日の予定"), std::string::npos) << row("form", 4);
  EXPECT_NE(row("form", 4).find("f･5:Save  f･6:DEL"), std::string::npos) << row("form", 4);
  EXPECT_NE(row("form", 7).find("9:30  Lunch"), std::string::npos) << row("form", 7);
  // After the save the editor's lower panel shows the new records; after ESC today's panel does.
  EXPECT_NE(row("saved", 15).find(kKanjiUtf8), std::string::npos) << row("saved", 15);
  EXPECT_NE(row("after", 2).find("今日の予定"), std::string::npos) << row("after", 2);
  EXPECT_NE(row("after", 4).find(kKanjiUtf8), std::string::npos) << row("after", 4);
  EXPECT_NE(row("after", 5).find("10:00 Meeting"), std::string::npos) << row("after", 5);
  EXPECT_NE(row("after", 6).find("9:30* Lunch"), std::string::npos) << row("after", 6);
  EXPECT_NE(row("after", 15).find("09:00 tomorrow"), std::string::npos) << row("after", 15);
}

TEST_F(ScheduleEditorEndToEnd, TheMacroOpensTheEditorToo) {
  write("KV_SCHED.DAT", "2026/05/03 10:00 Meeting\n");
  ASSERT_EQ(run("2026-05-03 08:00:00", "{F1}{WAIT 0.3}{DUMP selection}"), 3);
  EXPECT_NE(row("selection", 2).find("予定設定"), std::string::npos) << row("selection", 2);
}

TEST_F(ScheduleEditorEndToEnd, DeletedRowsAndEmptiedTextsLeaveTheFile) {
  const std::string others = "2026/05/04 09:00 after\n2026/05/05 08:00 later\n";
  write("KV_SCHED.DAT",
        "2026/05/05 08:00 later\n2026/05/03 10:00 one\n2026/05/03 11:00 two\n"
        "2026/05/03 12:00 three\n2026/05/04 09:00 after\n");
  // f･6 deletes row 0 ("one"); SHIFT + f･5 deletes the row that moved up ("two").
  ASSERT_EQ(run("2026-05-03 08:00:00", "S{ENTER}{F6}{S-F5}{F5}{WAIT 0.2}{ESC}{WAIT 0.2}{DUMP after}"), 3);
  EXPECT_EQ(schedule(), "2026/05/03 12:00 three\n2026/05/04 09:00 after\n2026/05/05 08:00 later\n");
  EXPECT_EQ(read_file(dir / "after.txt").find("one"), std::string::npos);

  // A text emptied with BS leaves its record too, even with its time still there.
  ASSERT_EQ(run("2026-05-03 08:00:00", "S{ENTER}{BS}{BS}{BS}{BS}{BS}{F5}{WAIT 0.2}{ESC}"), 3);
  EXPECT_EQ(schedule(), others);
}

TEST_F(ScheduleEditorEndToEnd, EscapeDiscardsTheDayAndMemorySlotsCopyRows) {
  const std::string original = "2026/05/03 10:00 Meeting\n2026/05/03 11:00 Call\n";
  write("KV_SCHED.DAT", original);
  ASSERT_EQ(run("2026-05-03 08:00:00", "S{ENTER}extra{F6}{ESC}{WAIT 0.2}{ESC}{WAIT 0.2}{DUMP after}"), 3);
  EXPECT_EQ(schedule(), original);
  EXPECT_NE(row("after", 4).find("10:00 Meeting"), std::string::npos) << row("after", 4);

  // SHIFT + f･2 keeps row 0; in a second form of the same run f･2 inserts it above row 1.
  ASSERT_EQ(run("2026-05-03 08:00:00", "S{ENTER}{S-F2}{ESC}{ENTER}{DOWN}{F2}{WAIT 0.2}{DUMP form}{F5}{ESC}"),
            3);
  EXPECT_NE(row("form", 21).find("[f･2]"), std::string::npos) << row("form", 21);
  EXPECT_NE(row("form", 21).find("Meeting"), std::string::npos) << row("form", 21);
  EXPECT_EQ(schedule(), "2026/05/03 10:00 Meeting\n2026/05/03 10:00 Meeting\n2026/05/03 11:00 Call\n");
}

TEST_F(ScheduleEditorEndToEnd, CalendarKeysPickTheDay) {
  struct Case {
    const char* clock;
    const char* keys;
    const char* date;
  } cases[] = {
      {"2026-05-03 08:00:00", "{RIGHT}", "2026/05/04"},
      {"2026-05-03 08:00:00", "{DOWN}", "2026/05/10"},
      {"2026-05-03 08:00:00", "{UP}{LEFT}", "2026/05/02"},  // row 0: UP stays
      {"2026-05-03 08:00:00", "{LEFT}{LEFT}{LEFT}", "2026/04/30"},
      {"2026-05-03 08:00:00", "{INS}", "2026/06/01"},
      {"2026-05-03 08:00:00", "{ROLLDOWN}", "2025/05/01"},
      {"2026-05-10 08:00:00", "{LEFT}", "2026/05/09"},   // column 0 of row 2: end of row 1
      {"2026-05-09 08:00:00", "{RIGHT}", "2026/05/10"},  // column 6: start of the next row
      {"2026-05-31 08:00:00", "{RIGHT}", "2026/06/01"},  // after the last day
      {"2026-09-30 08:00:00", "{RIGHT}", "2026/10/01"},  // a month that ends on a Wednesday
      {"1987-02-28 08:00:00", "{RIGHT}", "1987/02/28"},  // Saturday of the last row: stays
      {"2110-12-31 08:00:00", "{RIGHT}{INS}", "2110/12/01"},
  };
  for (const Case& c : cases) {
    write("KV_SCHED.DAT", "");
    fs::remove(dir / "KV_SCHED.OLD");
    ASSERT_EQ(run(c.clock, std::string("S") + c.keys + "{ENTER}x{F5}{WAIT 0.1}{ESC}"), 3) << c.keys;
    // A day before today goes on to the archive with the save.
    EXPECT_EQ(read_file(dir / "KV_SCHED.OLD") + schedule(), std::string(c.date) + " ***** x\n")
        << c.clock << " " << c.keys;
  }
}

TEST_F(ScheduleEditorEndToEnd, AnotherMonthStartsOnDayOneAndTheMonthComesBack) {
  write("KV_SCHED.DAT", "");
  ASSERT_EQ(run("2026-05-03 08:00:00", "{HOME}{INS}S{ENTER}x{F5}{ESC}{WAIT 0.2}{DUMP after}"), 3);
  EXPECT_EQ(schedule(), "2026/06/01 ***** x\n");
  EXPECT_NE(row("after", 2).find("2026年 6月"), std::string::npos) << row("after", 2);
}

TEST_F(ScheduleEditorEndToEnd, TwelveRowsAtMostAndTheRestStays) {
  std::string file;
  for (int i = 1; i <= 13; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "2026/05/03 10:%02d item%02d\n", i, i);
    file += line;
  }
  write("KV_SCHED.DAT", file);
  // RETURN on a full form inserts nothing; f･1 with an empty slot inserts nothing either.
  ASSERT_EQ(run("2026-05-03 08:00:00",
                "S{WAIT 0.2}{DUMP first}*{WAIT 0.2}{DUMP second}{ENTER}{ENTER}{F1}{WAIT 0.2}"
                "{DUMP form}{F5}{ESC}"),
            3);
  EXPECT_EQ(schedule(), file);
  EXPECT_NE(row("first", 21).find("more"), std::string::npos) << row("first", 20);
  EXPECT_NE(row("second", 15).find("item07"), std::string::npos) << row("second", 15);
  EXPECT_NE(row("second", 20).find("item12"), std::string::npos) << row("second", 20);
  EXPECT_NE(row("form", 17).find("10:12 item12"), std::string::npos) << row("form", 17);
  EXPECT_FALSE(dump_has("form", "item13"));

  // Emptying the twelve rows removes them; the thirteenth record stays.
  std::string keys = "S{ENTER}";
  for (int i = 0; i < 12; ++i) keys += "{F6}";
  ASSERT_EQ(run("2026-05-03 08:00:00", keys + "{F5}{ESC}"), 3);
  EXPECT_EQ(schedule(), "2026/05/03 10:13 item13\n");
}

TEST_F(ScheduleEditorEndToEnd, DoubleByteTextIsNeverSplit) {
  write("KV_SCHED.DAT", "2026/05/03 10:00 ab\n2026/05/03 11:00 a" + std::string(kKanjiSjis) + "\n");
  // The cursor at byte 2 of "ab" goes down onto the second byte of 漢 and steps back to 1.
  std::string keys = "S{ENTER}{DOWN}Z";
  // Row 2: 21 kanji fill 42 bytes; "a" before them leaves room for only 20.
  keys += "{DOWN}a";
  for (int i = 0; i < 11; ++i) keys += kKanjiUtf8;
  ASSERT_EQ(run("2026-05-03 08:00:00", keys + "{F5}{ESC}"), 3);
  std::string twenty;
  for (int i = 0; i < 10; ++i) twenty += kKanjiSjis;
  EXPECT_EQ(schedule(), "2026/05/03 ***** a" + twenty + "\n2026/05/03 10:00 ab\n2026/05/03 11:00 aZ" +
                            std::string(kKanjiSjis) + "\n");
}

TEST_F(ScheduleEditorEndToEnd, ALongLineWrittenByHandStaysWholeUntilItsRowIsChanged) {
  std::string text;
  for (int i = 0; i < 9; ++i) text += "long text" + std::to_string(i);  // 90 bytes, 42 in the form
  const std::string long_today = "2026/05/03 10:00 " + text;
  const std::string long_later = "2026/05/04 ***** " + text + text;
  write("KV_SCHED.DAT", long_today + "\n2026/05/03 11:00 short\n" + long_later + "\n");
  // Another row of the day is changed: the long line and the other day's stay whole.
  ASSERT_EQ(run("2026-05-03 08:00:00", "S{ENTER}{DOWN}Z{F5}{WAIT 0.2}{ESC}"), 3);
  std::vector<std::string> lines = lines_of(schedule());
  ASSERT_EQ(lines.size(), 3u) << schedule();
  EXPECT_EQ(lines[0], long_today);
  EXPECT_NE(lines[1].find('Z'), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], long_later);

  // The long row itself is changed: it is saved as the form holds it.
  ASSERT_EQ(run("2026-05-03 08:00:00", "S{ENTER}{BS}{F5}{WAIT 0.2}{ESC}"), 3);
  lines = lines_of(schedule());
  ASSERT_EQ(lines.size(), 3u) << schedule();
  // BS took the last of the 42 bytes the form shows; the rest of the line goes with the change.
  EXPECT_EQ(lines[0], long_today.substr(0, 17 + 41));
  EXPECT_EQ(lines[2], long_later);
}

TEST(ScheduleMouseCode, RegionsOfTheDaySelection) {
  struct Case {
    int x, y, code;
  } cases[] = {
      {380, 60, kEditorPreviousYear}, {380, 120, kEditorPreviousMonth}, {600, 60, kEditorNextYear},
      {600, 120, kEditorNextMonth},   {500, 20, kEditorClose},          {367, 60, kEditorClickNone},
      {380, 98, kEditorClickNone},    {420, 70, kEditorDayCell},        {574, 150, kEditorDayCell + 41},
      {440, 90, kEditorDayCell + 8},  {439, 90, kEditorClickNone},      {420, 80, kEditorClickNone},
      {550, 325, kEditorPageToggle},  {512, 325, kEditorClickNone},     {300, 200, kEditorClickNone},
  };
  for (const Case& c : cases) EXPECT_EQ(schedule_mouse_code_at(c.x, c.y), c.code) << c.x << "," << c.y;
}

}  // namespace

namespace {

TEST_F(ScheduleEditorEndToEnd, AScheduleBeyondTheTableIsToldOfAndATypedRowStillSaved) {
  // 1500 records fill the table; the 1501st and a note stay in the file.
  std::string file = "2026/05/03 10:00 Meeting\n";
  for (int i = 1; i < 1500; ++i) file += "2026/06/01 10:00 record " + std::to_string(i) + "\n";
  const std::string rest = "2026/07/01 10:00 the 1501st\r\na note\r\n";
  write("KV_SCHED.DAT", file + rest);
  ASSERT_EQ(run("2026-05-03 08:00:00",
                "S{WAIT 0.3}{DUMP told} {ENTER}{DOWN}Lunch{TAB}9:30{F5}{WAIT 0.3}{ESC}{WAIT 0.2}"
                "S{WAIT 0.3}{DUMP again}"),
            3);
  EXPECT_NE(row("told", 2).find("KV_SCHED.DAT ﾉ 1500ｹﾝｲｺｳﾊ"), std::string::npos) << row("told", 2);
  EXPECT_EQ(row("again", 2).find("1500"), std::string::npos) << row("again", 2);  // once a run
  // Every record is there once (the sort may change the order of records of one minute), and
  // the rest follows as it was.
  const std::string saved = schedule();
  ASSERT_GT(saved.size(), rest.size());
  EXPECT_TRUE(saved.compare(saved.size() - rest.size(), rest.size(), rest) == 0);
  EXPECT_EQ(saved.rfind("2026/05/03 10:00 Meeting\n2026/05/03 9:30* Lunch\n", 0), 0u);
  auto sorted_lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_TRUE(sorted_lines(saved.substr(0, saved.size() - rest.size())) ==
              sorted_lines(file + "2026/05/03 9:30* Lunch\n"));
}

}  // namespace
