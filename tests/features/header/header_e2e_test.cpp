// The idle tick in the real program, headless: alarms, program references of schedule items,
// the change of day and the 12-hour clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct HeaderEndToEnd : ::testing::Test {
  TempDir temp{"korvex_header_"};
  const fs::path dir = temp.path;
  void SetUp() override { configure({}); }
  void write(const std::string& name, const std::string& text) { write_file(dir / name, text); }
  // A configuration with the given switch lines in front of the defaults.
  void configure(const std::vector<std::string>& switches) {
    std::string text = "*** Switch ***\nMOUSE    = OFF\nTM_SECON = OFF\n";
    if (switches.empty() || switches[0].rfind("TM_12/24", 0) != 0) text += "TM_12/24 = 24\n";
    for (const std::string& s : switches) text += s + "\n";
    text += "*** Menu ***\n";
    write("KV_DATA.DAT", text);
  }
  int run(const std::string& clock, const std::string& keys) {
    return HeadlessRun(dir).clock(clock).keys(keys).dump_dir(".").capture().run().exit_code;
  }
  // Row (1-25) of a text dump.
  std::string row(const std::string& dump, int r) { return text_row(read_file(dir / (dump + ".txt")), r); }
};

TEST_F(HeaderEndToEnd, EarlyAlarmAtFiveToTenAndMainAlarmAtTen) {
  configure({"FIRST_B  = 300"});
  write("KV_SCHED.DAT", "2026/05/03 10:00 Meeting**\n");
  // 09:54:58 + 5 s: the early alarm shows; RETURN closes it; 10:00:00 shows it again.
  ASSERT_EQ(
      run("2026-05-03 09:54:58",
          "{WAIT 5}{DUMP early}{ENTER}{WAIT 1}{DUMP between}{WAIT 292}{DUMP before}{WAIT 5}{DUMP main}"),
      3);
  EXPECT_NE(row("early", 2).find("10:00 Meeting*"), std::string::npos) << row("early", 2);
  EXPECT_EQ(row("between", 2).find("Meeting"), std::string::npos) << row("between", 2);
  EXPECT_EQ(row("before", 2).find("Meeting"), std::string::npos) << row("before", 2);
  EXPECT_NE(row("main", 2).find("10:00 Meeting*"), std::string::npos) << row("main", 2);
  // The message is blinking in the information-box colour.
  const auto cells = lines_of(read_file(dir / "main.cells"));
  ASSERT_GE(cells.size(), 2u);
  const std::string cell15 = cells[1].substr(14 * 8, 7);  // column 15 of row 2: "CCCC:AA"
  const int attr = std::stoi(cell15.substr(5, 2), nullptr, 16);
  EXPECT_EQ(attr & 0x03, 0x03) << cell15;  // visible and blinking
}

TEST_F(HeaderEndToEnd, ProgramReferenceRunsOnceAtSecondZero) {
  // The reference is a key macro that swaps the two schedule panels: run twice, it would
  // swap them back.
  write("KV_SCHED.DAT", "2026/05/03 10:00 [=,]\n2026/05/04 09:00 tomorrow\n");
  ASSERT_EQ(run("2026-05-03 09:59:58", "{WAIT 1}{DUMP before}{WAIT 3}{DUMP after}"), 3);
  // 今日 above before the reference, 明日 above after it.
  EXPECT_NE(row("before", 2).find("今日の予定"), std::string::npos) << row("before", 2);
  EXPECT_NE(row("after", 2).find("明日の予定"), std::string::npos) << row("after", 2);
  EXPECT_NE(row("after", 13).find("今日の予定"), std::string::npos) << row("after", 13);
}

TEST_F(HeaderEndToEnd, ChangeOfDayAtMidnightWaitsForTheOpenWindow) {
  write("KV_SCHED.DAT", "2026/05/03 10:00 today item\n2026/05/04 09:00 next day item\n");
  ASSERT_EQ(run("2026-05-03 23:59:58", "{WAIT 4}{DUMP plain}"), 3);
  EXPECT_NE(row("plain", 4).find("5月 4日"), std::string::npos) << row("plain", 4);
  EXPECT_NE(row("plain", 5).find("月曜日"), std::string::npos) << row("plain", 5);
  EXPECT_NE(row("plain", 4).find("09:00 next day item"), std::string::npos) << row("plain", 4);

  // The same midnight with the full list of today open: the day changes after it closes.
  ASSERT_EQ(run("2026-05-03 23:59:58", "\\{WAIT 4}{DUMP open}{ESC}{WAIT 1}{DUMP closed}"), 3);
  EXPECT_NE(row("open", 4).find("5月 3日"), std::string::npos) << row("open", 4);
  EXPECT_NE(row("open", 7).find("00:00:0"), std::string::npos) << row("open", 7);
  EXPECT_NE(row("closed", 4).find("5月 4日"), std::string::npos) << row("closed", 4);
}

TEST_F(HeaderEndToEnd, TwelveHourClockAtHalfPastNoonAndTenPastMidnight) {
  configure({"TM_12/24 = 12"});
  ASSERT_EQ(run("2026-05-03 12:30:00", "{WAIT 1}{DUMP noon}"), 3);
  EXPECT_NE(row("noon", 7).find("00:30 PM"), std::string::npos) << row("noon", 7);
  ASSERT_EQ(run("2026-05-03 00:10:00", "{WAIT 1}{DUMP night}"), 3);
  EXPECT_NE(row("night", 7).find("12:10 AM"), std::string::npos) << row("night", 7);
}

}  // namespace
