// korvex --sync DIR: the schedules of two data directories ("two machines") kept in step through
// one vdir, as a sync engine would carry the vdir's items to and from a server: adds, edits,
// deletes, conflicts, series made elsewhere, a lost state, bad items, and runs killed anywhere.
#include <fcntl.h>
#include <sys/syscall.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/kill_points.h"
#include "support/temp_dir.h"
#include "tools/ics_run.h"

using namespace ics_run;

namespace {

constexpr char kClock[] = "2026-12-20 09:00:00";
constexpr char kZone[] = "Europe/Berlin";

std::string calendar(const std::string& events) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//elsewhere//EN\r\n" + events + "END:VCALENDAR\r\n";
}

using Files = std::map<std::string, std::string>;

Files files_in(const fs::path& dir) {
  Files out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = read_file(e.path());
  return out;
}

void put_files(const fs::path& dir, const Files& files) {
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  for (const auto& [name, text] : files) write_file(dir / name, text);
}

struct SyncMachines : ::testing::Test {
  TempDir root{"korvex_sync_"};
  fs::path m1 = root.path / "m1", m2 = root.path / "m2", vdir = root.path / "vdir";
  void SetUp() override {
#ifndef KORVEX_ICS_BUILT
    FAIL() << "korvex-ics was not built: libical-dev is missing (scripts/setup.sh installs it)";
#endif
    for (const fs::path& d : {m1, m2, vdir}) fs::create_directories(d);
    for (const fs::path& d : {m1, m2}) write_file(d / "KV_DATA.DAT", "*** Switch ***\nFIRST_B  = 300\n");
  }
  CommandRun sync(const fs::path& machine, const std::string& clock = kClock) {
    const CommandRun r = korvex(machine, kZone, {"--sync", vdir.string(), "--clock", clock});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return r;
  }
  std::string schedule(const fs::path& machine) { return utf8_file(machine / "KV_SCHED.DAT"); }
  void set_schedule(const fs::path& machine, const std::string& utf8) {
    write_file(machine / "KV_SCHED.DAT", utf8_to_sjis(utf8));
  }
  std::vector<std::string> items() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(vdir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string item_with(const std::string& text) {
    for (const auto& [name, content] : files_in(vdir))
      if (content.find(text) != std::string::npos) return content;
    return std::string();
  }
};

TEST_F(SyncMachines, AddsChangesAndDeletesGoBothWays) {
  set_schedule(m1,
               "2026/12/21 10:00 [2-3] backup\n"
               "2026/12/22 9:00* 歯医者**\n"
               "2026/12/01 ***** @パスポート[2]\n"
               "2026/12/23 ***** 買い物[A]\n");
  CommandRun r = sync(m1);
  EXPECT_NE(r.out.find("4 items added"), std::string::npos) << r.out;
  EXPECT_EQ(items().size(), 4u);
  const std::string dentist = item_with("SUMMARY:歯医者");
  EXPECT_NE(dentist.find("TRIGGER:-PT5M"), std::string::npos) << dentist;  // "**": an alarm before it
  EXPECT_NE(dentist.find("DTSTART;TZID=Europe/Berlin:20261222T090000"), std::string::npos) << dentist;

  sync(m2);
  // The program reference from the other machine cannot start a program here; the rest is exact.
  EXPECT_EQ(schedule(m2),
            "2026/12/20 ***** @パスポート[2]\n"
            "2026/12/21 10:00  [2-3] backup\n"
            "2026/12/22 9:00* 歯医者**\n"
            "2026/12/23 ***** 買い物[A]\n");
  // Nothing changed: each side stays as it is, the reference on the first machine exactly.
  const std::string first = schedule(m1);
  sync(m1);
  sync(m2);
  EXPECT_EQ(schedule(m1), first);
  EXPECT_NE(first.find("2026/12/21 10:00 [2-3] backup\n"), std::string::npos);
  EXPECT_EQ(items().size(), 4u);

  // Changed on the second machine, deleted on the first.
  std::string two = schedule(m2);
  two.replace(two.find("2026/12/22 9:00* 歯医者**"), std::string("2026/12/22 9:00* 歯医者**").size(),
              "2026/12/22 11:30 歯医者 (moved)*");
  set_schedule(m2, two);
  r = sync(m2);
  EXPECT_NE(r.out.find("1 changed"), std::string::npos) << r.out;
  std::string one = schedule(m1);
  one.erase(one.find("2026/12/23 ***** 買い物[A]\n"), std::string("2026/12/23 ***** 買い物[A]\n").size());
  set_schedule(m1, one);
  sync(m1);
  EXPECT_EQ(items().size(), 3u);
  sync(m2);
  // The first machine's schedule was written again: the carried-over item is dated today.
  EXPECT_EQ(schedule(m1),
            "2026/12/20 ***** @パスポート[2]\n"
            "2026/12/21 10:00 [2-3] backup\n"
            "2026/12/22 11:30 歯医者 (moved)*\n");
  EXPECT_EQ(schedule(m2),
            "2026/12/20 ***** @パスポート[2]\n"
            "2026/12/21 10:00  [2-3] backup\n"
            "2026/12/22 11:30 歯医者 (moved)*\n");
}

TEST_F(SyncMachines, AnItemChangedOnBothSidesIsKeptInBothVersions) {
  set_schedule(m1, "2026/12/22 10:00 Review\n");
  sync(m1);
  sync(m2);
  set_schedule(m1, "2026/12/22 10:00 Review (room A)\n");
  set_schedule(m2, "2026/12/22 14:00 Review (room B)\n");
  sync(m1);
  const CommandRun r = sync(m2);
  EXPECT_NE(r.out.find("changed here and in"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("both versions are kept"), std::string::npos) << r.out;
  sync(m1);
  const std::string both = "2026/12/22 10:00 Review (room A)\n2026/12/22 14:00 Review (room B)\n";
  EXPECT_EQ(schedule(m1), both);
  EXPECT_EQ(schedule(m2), both);
  EXPECT_EQ(items().size(), 2u);
}

// A series made elsewhere: its instances; an instance deleted or moved here goes back as an
// EXDATE and a RECURRENCE-ID override, which the other machine follows; a change of the series
// elsewhere replaces its instances, and an open series follows the days.
TEST_F(SyncMachines, ASeriesMadeElsewhereShowsItsInstancesAndTakesBackChangesAsExceptions) {
  write_file(vdir / "gym.ics",
             calendar("BEGIN:VEVENT\r\nUID:gym\r\nDTSTAMP:20261201T000000Z\r\n"
                      "DTSTART;TZID=Europe/Berlin:20261228T080000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
                      "SUMMARY:Gym\r\nEND:VEVENT\r\n"));
  sync(m1);
  EXPECT_EQ(schedule(m1),
            "2026/12/28 08:00 Gym\n2027/01/04 08:00 Gym\n2027/01/11 08:00 Gym\n2027/01/18 08:00 Gym\n");
  set_schedule(m1, "2026/12/28 08:00 Gym\n2027/01/11 18:30 Gym (late)\n2027/01/18 08:00 Gym\n");
  CommandRun r = sync(m1);
  const std::string gym = read_file(vdir / "gym.ics");
  EXPECT_NE(gym.find("EXDATE;TZID=Europe/Berlin:20270104T080000"), std::string::npos) << gym;
  EXPECT_NE(gym.find("RECURRENCE-ID;TZID=Europe/Berlin:20270111T080000"), std::string::npos) << gym;
  EXPECT_NE(gym.find("SUMMARY:Gym (late)"), std::string::npos) << gym;
  EXPECT_EQ(items().size(), 1u);
  sync(m2);
  EXPECT_EQ(schedule(m2), "2026/12/28 08:00 Gym\n2027/01/11 18:30 Gym (late)\n2027/01/18 08:00 Gym\n");

  // Elsewhere the series becomes another, an open monthly one.
  write_file(vdir / "gym.ics",
             calendar("BEGIN:VEVENT\r\nUID:gym\r\nDTSTART;VALUE=DATE:20270101\r\nRRULE:FREQ=MONTHLY\r\n"
                      "SUMMARY:Rent\r\nEND:VEVENT\r\n"));
  sync(m1);
  std::vector<std::string> lines = lines_of(schedule(m1));
  ASSERT_EQ(lines.size(), 13u);  // a year from its start, which is later than today
  EXPECT_EQ(lines.front(), "2027/01/01 ***** Rent");
  EXPECT_EQ(lines.back(), "2028/01/01 ***** Rent");
  // Two months on, the series has come a month further (a year from today now).
  sync(m1, "2027-02-20 09:00:00");
  lines = lines_of(schedule(m1));
  EXPECT_EQ(lines.back(), "2028/02/01 ***** Rent");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "2028/01/01 ***** Rent"), 1);
}

// A day of an event over several days cannot go back alone, and a moved instance whose series
// is not in its item is a single event: deleted here, neither comes back with the next sync.
TEST_F(SyncMachines, ADeletedDayOfALongEventAndALoneMovedInstanceStayDeleted) {
  const std::string trip = calendar("BEGIN:VEVENT\r\nUID:trip\r\nDTSTART;VALUE=DATE:20261226\r\n"
                                    "DTEND;VALUE=DATE:20261229\r\nSUMMARY:Trip\r\nEND:VEVENT\r\n");
  write_file(vdir / "trip.ics", trip);
  write_file(vdir / "moved.ics", calendar("BEGIN:VEVENT\r\nUID:invite\r\nRECURRENCE-ID:20261230T090000Z\r\n"
                                          "DTSTART:20261230T100000Z\r\nSUMMARY:Invited\r\nEND:VEVENT\r\n"));
  sync(m1);
  EXPECT_EQ(schedule(m1), "2026/12/26 ***** Trip\n2026/12/27 ***** Trip\n2026/12/28 ***** Trip\n"
                          "2026/12/30 11:00 Invited\n");
  set_schedule(m1, "2026/12/26 ***** Trip\n2026/12/28 ***** Trip\n");
  sync(m1);
  sync(m1);
  EXPECT_EQ(schedule(m1), "2026/12/26 ***** Trip\n2026/12/28 ***** Trip\n");
  EXPECT_EQ(read_file(vdir / "trip.ics"), trip);
  EXPECT_FALSE(fs::exists(vdir / "moved.ics"));
}

TEST_F(SyncMachines, AMissingOrCorruptStateDuplicatesNothing) {
  set_schedule(m1, "2026/12/21 10:00 [2-3] backup\n2026/12/22 09:00 Review*\n2026/12/01 ***** @passport\n");
  write_file(vdir / "phone.ics", calendar("BEGIN:VEVENT\r\nUID:phone-1\r\nDTSTART:20261224T170000Z\r\n"
                                          "SUMMARY:Eve\r\nEND:VEVENT\r\n"));
  sync(m1);
  const std::string schedule_before = schedule(m1);
  const Files vdir_before = files_in(vdir);
  for (const char* state : {"", "KORVEX SYNC 1\nD\tnonsense\n", "\x01\x02garbage"}) {
    if (*state == '\0')
      fs::remove(m1 / "KV_SYNC.DAT");
    else
      write_file(m1 / "KV_SYNC.DAT", state);
    const CommandRun r = sync(m1);
    if (*state != '\0') {
      EXPECT_NE(r.out.find("cannot be read"), std::string::npos) << r.out;
    }
    EXPECT_EQ(schedule(m1), schedule_before);
    EXPECT_EQ(files_in(vdir), vdir_before);
  }
  // And the state rebuilt is good: a change still goes over.
  std::string one = schedule(m1);
  one.erase(one.find("2026/12/22 09:00 Review*\n"), 25);
  set_schedule(m1, one);
  sync(m1);
  EXPECT_EQ(items().size(), 3u);
  EXPECT_EQ(item_with("Review"), "");
}

TEST_F(SyncMachines, BadItemsAreReportedAndLeftAndNothingIsLost) {
  set_schedule(m1, "2026/12/22 09:00 Review\n");
  sync(m1);
  const std::string good = calendar("BEGIN:VEVENT\r\nUID:twice\r\nDTSTART:20261226T100000Z\r\nSUMMARY:Twin\r\n"
                                    "END:VEVENT\r\n");
  write_file(vdir / "broken.ics", "this is no calendar\n");
  write_file(vdir / "nouid.ics", calendar("BEGIN:VEVENT\r\nDTSTART:20261225T100000Z\r\nSUMMARY:No uid\r\n"
                                          "END:VEVENT\r\n"));
  write_file(vdir / "twice-a.ics", good);
  write_file(vdir / "twice-b.ics", good);
  const Files vdir_before = files_in(vdir);
  const CommandRun r = sync(m1);
  EXPECT_NE(r.out.find("cannot read " + (vdir / "broken.ics").string()), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("nouid.ics has no UID"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("two items with the UID twice (twice-a.ics twice-b.ics)"), std::string::npos) << r.out;
  EXPECT_EQ(schedule(m1), "2026/12/22 09:00 Review\n");
  EXPECT_EQ(files_in(vdir), vdir_before);

  // An item that was in step and becomes unreadable: its record stays, and so does the file.
  std::string review_file;
  for (const auto& [name, text] : vdir_before)
    if (text.find("Review") != std::string::npos) review_file = name;
  ASSERT_FALSE(review_file.empty());
  write_file(vdir / review_file, "BEGIN:VCALENDAR\r\nBROKEN");
  sync(m1);
  EXPECT_EQ(schedule(m1), "2026/12/22 09:00 Review\n");
  EXPECT_EQ(read_file(vdir / review_file), "BEGIN:VCALENDAR\r\nBROKEN");

  // A DIR that is no directory: refused, nothing written.
  write_file(root.path / "plain", "x");
  const CommandRun refused = korvex(m1, kZone, {"--sync", (root.path / "plain").string(), "--clock", kClock});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("is not a directory"), std::string::npos) << refused.err;
  const CommandRun missing = korvex(m1, kZone, {"--sync", (root.path / "none").string(), "--clock", kClock});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(schedule(m1), "2026/12/22 09:00 Review\n");
}

// Another program changes an item while the sync works on it: the sync has written the item's
// new text and is about to put it in place when the item changes under it. The other program's
// change stays, and the next sync carries it over.
TEST_F(SyncMachines, AnItemChangedWhileTheSyncRunsIsLeftForTheNextSync) {
  write_file(vdir / "gym.ics",
             calendar("BEGIN:VEVENT\r\nUID:gym\r\nDTSTART;VALUE=DATE:20261228\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                      "SUMMARY:Gym\r\nEND:VEVENT\r\n"));
  sync(m1);
  set_schedule(m1, "2026/12/28 ***** Gym\n2026/12/30 ***** Gym\n");  // one instance deleted here
  const std::string elsewhere =
      calendar("BEGIN:VEVENT\r\nUID:gym\r\nDTSTART;VALUE=DATE:20261228\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
               "SUMMARY:Gym (new hall)\r\nEND:VEVENT\r\n");
  const std::string vdir_arg = vdir.string(), out = (root.path / "out.txt").string();
  auto work = [&]() {
    if (chdir(m1.c_str()) != 0) _exit(4);
    const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, 1);
    setenv("TZ", kZone, 1);
    execl(KORVEX_BINARY, "korvex", "--sync", vdir_arg.c_str(), "--clock", kClock, static_cast<char*>(nullptr));
    _exit(5);
  };
  // The first fsync of the run is that of the item's new text.
  ASSERT_TRUE(run_changed_at_call(SYS_fsync, work, [&]() { write_file(vdir / "gym.ics", elsewhere); }));
  EXPECT_NE(read_file(out).find("gym.ics changed while the sync ran: left for the next sync"), std::string::npos)
      << read_file(out);
  EXPECT_EQ(read_file(vdir / "gym.ics"), elsewhere);
  const CommandRun r = sync(m1);
  EXPECT_NE(r.out.find("deleted here and changed in"), std::string::npos) << r.out;
  EXPECT_EQ(schedule(m1), "2026/12/28 ***** Gym (new hall)\n2026/12/29 ***** Gym (new hall)\n"
                          "2026/12/30 ***** Gym (new hall)\n");
  EXPECT_EQ(read_file(vdir / "gym.ics"), elsewhere);
}

// The menu saves the schedule while a sync runs: the sync does not put its schedule over the
// menu's, and the next sync carries everything over once.
TEST_F(SyncMachines, AScheduleSavedWhileTheSyncRunsIsLeftAndTheNextSyncFinishes) {
  set_schedule(m1, "2026/12/22 10:00 Mine\n");
  write_file(vdir / "phone.ics", calendar("BEGIN:VEVENT\r\nUID:phone\r\nDTSTART:20261224T170000Z\r\n"
                                          "SUMMARY:From the phone\r\nEND:VEVENT\r\n"));
  const std::string vdir_arg = vdir.string(), out = (root.path / "out.txt").string();
  auto work = [&]() {
    if (chdir(m1.c_str()) != 0) _exit(4);
    const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, 2);
    setenv("TZ", kZone, 1);
    execl(KORVEX_BINARY, "korvex", "--sync", vdir_arg.c_str(), "--clock", kClock, static_cast<char*>(nullptr));
    _exit(5);
  };
  // The first fsync of the run is that of the new item for "Mine"; the menu saves then.
  const std::string saved = utf8_to_sjis("2026/12/22 10:00 Mine\n2026/12/23 08:00 Typed meanwhile\n");
  ASSERT_TRUE(run_changed_at_call(SYS_fsync, work, [&]() { write_file(m1 / "KV_SCHED.DAT", saved); }));
  EXPECT_NE(read_file(out).find("the schedule file changed while the sync ran"), std::string::npos) << read_file(out);
  EXPECT_EQ(read_file(m1 / "KV_SCHED.DAT"), saved);
  sync(m1);
  sync(m1);
  EXPECT_EQ(schedule(m1), "2026/12/22 10:00 Mine\n2026/12/23 08:00 Typed meanwhile\n2026/12/24 18:00 From the phone\n");
  EXPECT_EQ(items().size(), 3u);
}

// Both sides with changes of every kind pending; the sync is killed at one system call after
// another. After each kill both sides are whole, and the next sync ends where an unbroken one
// ends: the same schedule, the same items, nothing doubled.
TEST_F(SyncMachines, ASyncKilledAnywhereLeavesBothSidesWholeAndTheNextOneFinishes) {
#ifdef __SANITIZE_ADDRESS__
  // A sanitized program makes thousands of system calls of its own before its first one, and
  // each stop here runs two syncs again: the kill points are walked in the plain build.
  GTEST_SKIP() << "kill points are walked in the build without sanitizers";
#endif
  set_schedule(m1, "2026/12/21 10:00 Stays\n2026/12/22 10:00 Deleted here\n2026/12/23 10:00 Changed there\n");
  write_file(vdir / "series.ics",
             calendar("BEGIN:VEVENT\r\nUID:series\r\nDTSTART;VALUE=DATE:20261228\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                      "SUMMARY:Course\r\nEND:VEVENT\r\n"));
  sync(m1);
  // Pending here: a new record, a deleted one, a moved instance; there: a new item, a change.
  std::string one = schedule(m1);
  one.erase(one.find("2026/12/22 10:00 Deleted here\n"), 30);
  one.replace(one.find("2026/12/29 ***** Course"), 23, "2026/12/29 15:00 Course (moved)");
  one += "2026/12/30 08:00 New here\n";
  set_schedule(m1, one);
  for (const auto& [name, text] : files_in(vdir))
    if (text.find("Changed there") != std::string::npos) {
      std::string changed = text;
      changed.replace(changed.find("SUMMARY:Changed there"), 21, "SUMMARY:Changed elsewhere");
      write_file(vdir / name, changed);
    }
  write_file(vdir / "new-there.ics", calendar("BEGIN:VEVENT\r\nUID:new-there\r\nDTSTART:20261231T120000Z\r\n"
                                              "SUMMARY:New there\r\nEND:VEVENT\r\n"));
  const Files machine_before = files_in(m1), vdir_before = files_in(vdir);

  // What an unbroken sync gives, as the other machine sees it too.
  auto outcome = [&]() {
    put_files(m2, {{"KV_DATA.DAT", "*** Switch ***\nFIRST_B  = 300\n"}});
    sync(m2);
    return schedule(m1) + "|" + std::to_string(items().size()) + "|" + schedule(m2);
  };
  sync(m1);
  const std::string expected = outcome();
  EXPECT_NE(expected.find("2026/12/23 10:00 Changed elsewhere"), std::string::npos) << expected;
  EXPECT_NE(expected.find("2026/12/29 15:00 Course (moved)"), std::string::npos) << expected;
  EXPECT_NE(expected.find("2026/12/31 13:00 New there"), std::string::npos) << expected;
  EXPECT_EQ(expected.find("Deleted here"), std::string::npos) << expected;

  const std::string vdir_arg = vdir.string();
  auto work = [&]() {
    if (chdir(m1.c_str()) != 0) _exit(4);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    setenv("TZ", kZone, 1);
    execl(KORVEX_BINARY, "korvex", "--sync", vdir_arg.c_str(), "--clock", kClock, static_cast<char*>(nullptr));
    _exit(5);
  };
  int kills = 0;
  for (int n = 1; n < 20000; n += 4) {
    put_files(m1, machine_before);
    put_files(vdir, vdir_before);
    const KillRun run = run_killed_at(n, work);
    ASSERT_NE(run, KillRun::untraced) << "this system does not let a test trace its child";
    if (run == KillRun::finished) break;
    ++kills;
    // Whole on both sides: every item a calendar (a hidden temporary file, which no sync engine
    // takes for an item, may be left; the next sync removes it), the schedule one of its two
    // versions.
    for (const auto& [name, text] : files_in(vdir))
      if (name[0] != '.') {
        ASSERT_NE(text.find("END:VCALENDAR"), std::string::npos) << "killed at stop " << n << ": " << name;
      }
    const std::string now = read_file(m1 / "KV_SCHED.DAT");
    if (now != machine_before.at("KV_SCHED.DAT")) {
      ASSERT_NE(now.find("New there"), std::string::npos) << "killed at stop " << n;
    }
    sync(m1);
    ASSERT_EQ(outcome(), expected) << "killed at stop " << n;
  }
  EXPECT_GT(kills, 20);
}

}  // namespace
