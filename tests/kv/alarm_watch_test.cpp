// kv's alarms while a launched program runs: the moments the menu would sound, and kv ringing
// them while a child sleeps.
#include "kv/alarm_watch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "features/scheduler/scheduler_state.h"
#include "platform/clock.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/kv_handover.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

DayList day_list(std::initializer_list<std::pair<const char*, const char*>> items) {
  DayList list;
  for (const auto& [time, text] : items) {
    list.items[static_cast<std::size_t>(list.count)].time.assign(time);
    list.items[static_cast<std::size_t>(list.count)].text.assign(text);
    ++list.count;
  }
  return list;
}

// kv in tmp/bin beside a stand-in menu that launches a batch of the lines given once (and then
// notes the alarm handed over to its next start and quits) and a notify-send that writes what
// it was given to tmp/notified; the data directory tmp/data holds one schedule item.
void set_up_stand_in(const fs::path& tmp, const std::string& item, const std::string& batch_lines) {
  const fs::path bin = tmp / "bin", data = tmp / "data";
  fs::create_directories(bin);
  fs::create_directories(data);
  fs::copy_file(KORVEX_KV_BINARY, bin / "kv");
  write_file(data / "KV_DATA.DAT", "");
  write_file(data / "KV_SCHED.DAT", "*** Korvex schedule ***\n\n" + item + "\n");
  std::ofstream(bin / "korvex")
      << "#!/bin/sh\n"
      << "if [ -e once ]; then echo \"rung=$KORVEX_ALARM_RUNG\" > handed_over; exit 1; fi\n"
      << ": > once\n"
      << "printf 'ECHO OFF\\n"
      << batch_lines << "KV\\n' > KV_EXE.BAT\n"
      << kHandOverLaunchFile;
  std::ofstream(bin / "notify-send") << "#!/bin/sh\necho \"$@\" > '" << (tmp / "notified").string() << "'\n";
  fs::permissions(bin / "korvex", fs::perms::owner_all);
  fs::permissions(bin / "notify-send", fs::perms::owner_all);
}

TEST(KvAlarms, MomentsAreTheMenusSecondZeroAlarms) {
  int64_t midnight = 0;
  ASSERT_TRUE(parse_clock_text("2026-12-20 00:00:00", &midnight));
  const DayList list = day_list({{"10:00", "stand-up*"},
                                 {"10:00", "second item of the minute*"},
                                 {"11:30", "no alarm mark"},
                                 {"12:00", "lunch**"},
                                 {"*****", "no time*"},
                                 {"13:0*", "part of a time*"}});
  struct Case {
    int advance_s;
    std::vector<std::pair<const char*, const char*>> want;  // minute key, text
  } cases[] = {
      {0, {{"2026/12/20 10:00", "10:00 stand-up"}, {"2026/12/20 12:00", "12:00 lunch*"}}},
      // FIRST_B: "**" items sound that much earlier too, at the second 0 whose time plus FIRST_B
      // falls in the item's minute.
      {300,
       {{"2026/12/20 10:00", "10:00 stand-up"},
        {"2026/12/20 11:55", "12:00 lunch*"},
        {"2026/12/20 12:00", "12:00 lunch*"}}},
      {90,
       {{"2026/12/20 10:00", "10:00 stand-up"},
        {"2026/12/20 11:59", "12:00 lunch*"},
        {"2026/12/20 12:00", "12:00 lunch*"}}},
  };
  for (const Case& c : cases) {
    const std::vector<AlarmMoment> got = alarm_moments(list, c.advance_s, midnight);
    ASSERT_EQ(got.size(), c.want.size()) << c.advance_s;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].minute_key, c.want[i].first) << c.advance_s;
      EXPECT_EQ(got[i].text, c.want[i].second) << c.advance_s;
      int64_t at = 0;
      std::string clock = got[i].minute_key + ":00";
      clock[4] = clock[7] = '-';
      ASSERT_TRUE(parse_clock_text(clock.c_str(), &at));
      EXPECT_EQ(got[i].at_us, at);
    }
  }
}

// kv with a clock two seconds before an alarm minute runs a launch that sleeps across it: the
// bell rings, the desktop notification shows the item, and the next start of the menu is told
// which alarm was rung.
TEST(KvAlarms, KvRingsWhileTheLaunchedProgramSleeps) {
  if (!fs::exists(KORVEX_KV_BINARY)) GTEST_SKIP() << "kv is not built";
  TempDir tmp("kv_alarm");
  const fs::path bin = tmp.path / "bin", data = tmp.path / "data";
  set_up_stand_in(tmp.path, "2026/12/20 10:00 stand-up\x82\xa0*", "sleep 3\\n");  // あ
  const HeadlessResult r = HeadlessRun(data)
                               .program(bin / "kv")
                               .not_headless()
                               .path(bin.string() + ":/usr/bin:/bin")
                               .clock("2026-12-20 09:59:58")
                               .capture(tmp.path)
                               .merge_output()
                               .no_input()
                               .run();
  ASSERT_NE(r.exit_code, -1);
  EXPECT_EQ(r.exit_code, 0);  // the menu is quit at last
  EXPECT_EQ(r.out, "\a") << "the bell, and nothing else on the child's screen";
  EXPECT_EQ(read_file(tmp.path / "notified"), "Korvex 10:00 stand-up\xe3\x81\x82\n");
  EXPECT_EQ(read_file(data / "handed_over"), "rung=2026/12/20 10:00\n");
}

// kv's own wait for a key after a program (a PAUSE line) rings an alarm whose minute falls in
// it: the menu is not there to sound it. The key comes three seconds in, past 10:00.
TEST(KvAlarms, KvRingsWhileItWaitsForAKeyAfterAProgram) {
  if (!fs::exists(KORVEX_KV_BINARY)) GTEST_SKIP() << "kv is not built";
  TempDir tmp("kv_alarm_key");
  const fs::path bin = tmp.path / "bin", data = tmp.path / "data";
  set_up_stand_in(tmp.path, "2026/12/20 10:00 stand-up*", "PAUSE\\n");
  const HeadlessResult r = HeadlessRun(data)
                               .program(bin / "kv")
                               .not_headless()
                               .path(bin.string() + ":/usr/bin:/bin")
                               .clock("2026-12-20 09:59:59")
                               .capture(tmp.path)
                               .merge_output()
                               .input_after(3, "x")
                               .run();
  EXPECT_EQ(r.exit_code, 0);  // the menu is quit at last
  // The prompt, the bell once while it waits, and the line ended by the key.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\a'), 1) << r.out;
  EXPECT_TRUE(r.out.size() > 2 && r.out.compare(r.out.size() - 2, 2, "\a\n") == 0) << r.out;
  EXPECT_EQ(read_file(tmp.path / "notified"), "Korvex 10:00 stand-up\n");
  EXPECT_EQ(read_file(data / "handed_over"), "rung=2026/12/20 10:00\n");
}

// The message strip of a dump (its second line), where the menu shows a sounding alarm.
std::string message_strip(const fs::path& dump) {
  const std::string text = read_file(dump);
  const std::size_t first = text.find('\n');
  if (first == std::string::npos) return {};
  return text.substr(first + 1, text.find('\n', first + 1) - first - 1);
}

// The menu started again in the minute of an alarm that kv rang does not sound it again; the
// same start without kv's word shows it.
TEST(KvAlarms, TheMenuDoesNotSoundAnAlarmKvRang) {
  TempDir tmp("kv_alarm_menu");
  fs::copy(fs::path(KORVEX_SOURCE_DIR) / "demo", tmp.path, fs::copy_options::recursive);
  write_file(tmp.path / "KV_SCHED.DAT", "*** Korvex schedule ***\n\n2026/12/20 10:00 stand-up*\n");
  const HeadlessRun menu =
      std::move(HeadlessRun(tmp.path).clock("2026-12-20 09:59:58").keys("{WAIT 4}").dump_text("shown.txt"));
  menu.run();
  EXPECT_NE(message_strip(tmp.path / "shown.txt").find("10:00 stand-up"), std::string::npos);
  setenv("KORVEX_ALARM_RUNG", "2026/12/20 10:00", 1);
  menu.run();
  unsetenv("KORVEX_ALARM_RUNG");
  EXPECT_EQ(message_strip(tmp.path / "shown.txt").find("10:00 stand-up"), std::string::npos)
      << message_strip(tmp.path / "shown.txt");
}

// The menu back from a program that pauses after it: an alarm whose minute falls while it waits
// for the key sounds then, its item under the note, and not again once the menu is back.
TEST(KvAlarms, AnAlarmDuringThePauseAfterAProgramIsShownAtItsMinute) {
  TempDir tmp("kv_alarm_pause");
  write_file(tmp.path / "KV_DATA.DAT", "");
  write_file(tmp.path / "KV_SCHED.DAT", "*** Korvex schedule ***\n\n2026/12/20 10:00 stand-up*\n");
  write_file(tmp.path / "KV_EXE.BAT",
             "ECHO OFF\nECHO\n:C1>\n:C2>\n:C3>\n:C4>\n:C5>\n"
             ":S>0 1 1 0 0 0 0 0 2026 12 628 0 0 3 0 0 0 0 0\n\nKV KV_DATA.DAT\n");
  const HeadlessResult r = HeadlessRun(tmp.path)
                               .clock("2026-12-20 09:59:55")
                               .arg("KV_DATA.DAT")
                               .keys("{WAIT 20} {WAIT 2}")
                               .dump_text("shown.txt")
                               .capture()
                               .run();
  EXPECT_NE(r.out.find("10:00 stand-up"), std::string::npos) << r.out;
  EXPECT_EQ(message_strip(tmp.path / "shown.txt").find("stand-up"), std::string::npos)
      << message_strip(tmp.path / "shown.txt");
}

}  // namespace
