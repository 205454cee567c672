// The move of past records into KV_SCHED.OLD: its bytes, and what is left when the program is
// killed in the middle of it.
#include "data/schedule_archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "data/schedule_files.h"
#include "data/schedule_fixture.h"
#include "features/scheduler/archive.h"
#include "features/session/file_messages.h"
#include "support/kill_points.h"

namespace {

// Today is 3 May 1992.
const std::string kMoved = "1992/05/01 ***** first of may\n1992/05/02 10:00 \x97\x5c\x92\xe8 second\n";
const std::string kToday = "1992/05/03 ***** today\n1992/06/01 09:00 later\n";

ScheduleArchivePaths paths_of(const ScheduleDir& d) {
  return {d.path("KV_SCHED.DAT").string(), d.path("KV_SCHED.OLD").string(), d.path("KV_SCHED.TMP").string()};
}

// The files of a test: KV_SCHED.DAT and KV_SCHED.OLD (nullopt-like: "missing" when absent).
struct Files {
  std::string schedule, archive;
  bool operator==(const Files&) const = default;
};
constexpr const char* kMissing = "(missing)";

Files files_of(const ScheduleDir& d) {
  return {d.exists("KV_SCHED.DAT") ? d.read("KV_SCHED.DAT") : kMissing,
          d.exists("KV_SCHED.OLD") ? d.read("KV_SCHED.OLD") : kMissing};
}

void put_files(const ScheduleDir& d, const Files& f) {
  for (const auto& entry : std::filesystem::directory_iterator(d.dir)) std::filesystem::remove(entry.path());
  if (f.schedule != kMissing) d.write("KV_SCHED.DAT", f.schedule);
  if (f.archive != kMissing) d.write("KV_SCHED.OLD", f.archive);
}

std::string show(const Files& f) { return "DAT [" + f.schedule + "] OLD [" + f.archive + "]"; }
void PrintTo(const Files& f, std::ostream* os) { *os << show(f); }

TEST(ScheduleArchive, TheChangeOfDayAppendsToTheArchiveAsItIs) {
  // A plain archive gets the moved lines after its own bytes, as the full copy made it; the
  // other forms keep their bytes where the copy would have changed them.
  const std::string long_line = "1980/01/01 ***** " + std::string(120, 'x') + "\n";
  const struct {
    const char* what;
    std::string archive, expected;
  } cases[] = {
      {"plain lines", "1990/01/01 ***** ancient\n" + long_line + "1991/02/03 **:** \x8a\xbf\x8e\x9a\n",
       "1990/01/01 ***** ancient\n" + long_line + "1991/02/03 **:** \x8a\xbf\x8e\x9a\n" + kMoved},
      {"no archive yet", kMissing, kMoved},
      {"an empty archive", "", kMoved},
      {"CR LF lines", "1990/01/01 ***** dos\r\n\r\n", "1990/01/01 ***** dos\r\n\r\n" + kMoved},
      {"a last line without its line feed", "1990/01/01 ***** cut", "1990/01/01 ***** cut\n" + kMoved},
      {"an end-of-file mark", "1990/01/01 ***** dos\r\n\x1a", "1990/01/01 ***** dos\r\n" + kMoved},
      {"an end-of-file mark after a cut line", "1990/01/01 ***** x\x1a\x1a", "1990/01/01 ***** x\n" + kMoved},
      {"a mark inside",
       "a\n\x1a"
       "b\n",
       "a\n\x1a"
       "b\n" +
           kMoved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScheduleDir d;
    put_files(d, {kMoved + kToday, c.archive});
    archive_old_schedule(d.ctx);
    EXPECT_EQ(files_of(d), (Files{kToday, c.expected}));
    EXPECT_FALSE(d.exists("KV_SCHED.TMP"));
  }
}

// Runs work in a child killed at every system call in turn, from the files before; after each
// kill every moved record must be in one of the two files, and once the next start has
// settled what it found, the files must be both as they were or both as the finished work
// leaves them. With redo, the settled files are then worked on again and must end as the
// finished work leaves them. Returns the number of kills.
int kill_at_every_call(ScheduleDir& d, const Files& before, const std::function<void()>& work, bool redo) {
  put_files(d, before);
  work();
  const Files after = files_of(d);
  EXPECT_NE(after, before) << "the work changes nothing";

  int kills = 0, torn_or_doubled = 0, schedule_replaced = 0;
  for (int n = 1;; ++n) {
    put_files(d, before);
    const KillRun run = run_killed_at(n, work);
    if (run == KillRun::untraced) {
      ADD_FAILURE() << "this system does not let a test trace its child";
      return kills;
    }
    if (run == KillRun::finished) {
      EXPECT_EQ(files_of(d), after) << "finished at stop " << n;
      break;
    }
    ++kills;
    const Files killed = files_of(d);
    // KV_SCHED.DAT is replaced whole; while it is the old one it holds every record, and once it
    // is the new one the archive must be complete.
    if (killed.schedule == after.schedule) {
      ++schedule_replaced;
      EXPECT_EQ(killed.archive, after.archive) << "killed at stop " << n;
    } else {
      EXPECT_EQ(killed.schedule, before.schedule) << "killed at stop " << n;
      if (killed.archive != before.archive) ++torn_or_doubled;
    }
    recover_schedule_archive(d.ctx);
    const Files settled = files_of(d);
    EXPECT_TRUE(settled == before || settled == after) << "killed at stop " << n << ": " << show(settled);
    EXPECT_FALSE(d.exists("KV_SCHED.TMP")) << "killed at stop " << n;
    if (testing::Test::HasFailure()) return kills;
    if (!redo) continue;
    work();
    EXPECT_EQ(files_of(d), after) << "killed at stop " << n;
  }
  // The kills fell inside the move: with the archive written but the schedule not yet, and
  // after the schedule was replaced.
  EXPECT_GT(torn_or_doubled, 0);
  EXPECT_GT(schedule_replaced, 0);
  return kills;
}

TEST(ScheduleArchive, AKillAtAnySystemCallLosesNoRecordAndDoublesNone) {
  const struct {
    const char* what;
    Files before;
  } cases[] = {
      {"an archive of plain lines", {"* head\n\n" + kMoved + kToday, "1990/01/01 ***** ancient\n"}},
      {"no archive yet", {kMoved + kToday, kMissing}},
      {"an archive to mend", {kMoved + kToday, "1990/01/01 ***** ancient\x1a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScheduleDir d;
    const int kills = kill_at_every_call(
        d, c.before, [&d] { archive_old_schedule(d.ctx); }, true);
    EXPECT_GT(kills, 10);
  }
}

TEST(ScheduleArchive, AKillDuringTheEditorsSaveLosesNoRecord) {
  // The editor's save: a table with an edited record, a carried record and a long line.
  ScheduleDir d;
  const std::string long_record = "1992/05/02 ***** " + std::string(90, 'L');
  const Files before{"1992/04/30 ***** @carried\n" + long_record + "\n" + kToday, "1990/01/01 ***** a\n"};
  put_files(d, before);
  ASSERT_TRUE(load_schedule_records(d.ctx));
  ScheduleTable& table = d.ctx.schedule.table;
  table[2] = "1992/05/03 ***** today, edited";
  kill_at_every_call(
      d, before,
      [&d, &table] {
        // The files are put back before each run, as new files: forget what the load saw of
        // them, or the save would rightly refuse to replace a file changed since it was read.
        d.ctx.files.record.stamps.clear();
        ScheduleTable copy = table;
        save_schedule_records(d.ctx, copy, copy.count());
      },
      false);
  EXPECT_EQ(files_of(d), (Files{"1992/05/03 ***** @carried\n1992/05/03 ***** today, edited\n"
                                "1992/06/01 09:00 later\n",
                                "1990/01/01 ***** a\n" + long_record + "\n"}));
}

TEST(ScheduleArchive, AFullDiskAtAnyFileSystemCallIsToldAndLosesNothing) {
  // Each file system call of the save fails in turn, as on a full disk; a save that says it
  // worked has moved the records, and one that failed leaves (after the next start) the files
  // as they were or, when only a last step failed, as the save makes them.
  ScheduleDir d;
  const Files before{"* head\n\n" + kMoved + kToday, "1990/01/01 ***** ancient\n"};
  const Files after{"* head\n\n" + kToday, before.archive + kMoved};
  int failures = 0;
  for (int at = 1;; ++at) {
    SCOPED_TRACE("call " + std::to_string(at));
    put_files(d, before);
    ASSERT_TRUE(load_schedule_records(d.ctx));
    FileFaultPlan& plan = d.ctx.files.record.faults;
    plan = {FileFaultPlan::Kind::fail, at, 0};
    const bool saved = save_schedule_records(d.ctx, d.ctx.schedule.table, d.ctx.schedule.table.count());
    const bool reached = plan.calls >= at;
    plan = {};
    recover_schedule_archive(d.ctx);
    const Files settled = files_of(d);
    if (!reached) {
      EXPECT_TRUE(saved);
      EXPECT_EQ(settled, after);
      break;
    }
    if (!saved) ++failures;
    if (saved) {
      EXPECT_EQ(settled, after) << show(settled);
    } else {
      EXPECT_TRUE(settled == before || settled == after) << show(settled);
    }
    EXPECT_FALSE(d.exists("KV_SCHED.TMP"));
  }
  EXPECT_GT(failures, 10);
}

TEST(ScheduleArchive, TheNextStartCutsOffWhatAStoppedMoveAppended) {
  // A move stopped after the append (whole, or torn as a power cut leaves it) and before the
  // schedule was replaced: the records are still in KV_SCHED.DAT, so the archive goes back. Once
  // the schedule was replaced, the appended lines are the records' only copy and stay.
  const std::string archive = "1990/01/01 ***** ancient\n";
  const struct {
    const char* what;
    std::function<void(const ScheduleDir&)> stop;
    Files expected;
  } cases[] = {
      {"torn append",
       [](const ScheduleDir& d) { std::filesystem::resize_file(d.path("KV_SCHED.OLD"), 40); },
       {kMoved + kToday, archive}},
      {"whole append", [](const ScheduleDir&) {}, {kMoved + kToday, archive}},
      {"torn append and the schedule edited elsewhere",
       [](const ScheduleDir& d) {
         std::filesystem::resize_file(d.path("KV_SCHED.OLD"), 40);
         d.write("KV_SCHED.DAT", kMoved + kToday + "1992/07/01 ***** theirs\n");
       },
       {kMoved + kToday + "1992/07/01 ***** theirs\n", archive}},
      {"schedule replaced",
       [](const ScheduleDir& d) {
         d.write("KV_SCHED.NEW", kToday);
         std::filesystem::rename(d.path("KV_SCHED.NEW"), d.path("KV_SCHED.DAT"));
       },
       {kToday, archive + kMoved}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScheduleDir d;
    put_files(d, {kMoved + kToday, archive});
    {
      ScheduleArchiveChange change;
      ASSERT_TRUE(change.begin(paths_of(d), kMoved));
      EXPECT_EQ(d.read("KV_SCHED.OLD"), archive + kMoved);
      c.stop(d);
    }  // the run stops without settling
    ASSERT_TRUE(d.exists("KV_SCHED.TMP"));
    recover_schedule_archive(d.ctx);
    EXPECT_EQ(files_of(d), c.expected);
    EXPECT_FALSE(d.exists("KV_SCHED.TMP"));
  }
}

TEST(ScheduleArchive, AMoveInProgressIsLeftToItsOwner) {
  ScheduleDir d;
  const Files before{kMoved + kToday, "1990/01/01 ***** ancient\n"};
  put_files(d, before);
  ScheduleArchiveChange change;
  ASSERT_TRUE(change.begin(paths_of(d), kMoved));

  // Another run neither undoes the move nor starts one of its own.
  recover_schedule_archive(d.ctx);
  EXPECT_EQ(d.read("KV_SCHED.OLD"), before.archive + kMoved);
  ASSERT_TRUE(load_schedule_records(d.ctx));
  EXPECT_FALSE(save_schedule_records(d.ctx, d.ctx.schedule.table, d.ctx.schedule.table.count()));
  EXPECT_EQ(files_of(d), (Files{before.schedule, before.archive + kMoved}));

  // The owner's rewrite failed: the append is taken back.
  EXPECT_TRUE(change.settle());
  EXPECT_EQ(files_of(d), before);
  EXPECT_FALSE(d.exists("KV_SCHED.TMP"));
}

TEST(ScheduleArchive, AWriteProtectedArchiveOrDirectoryChangesNothing) {
  // Write-protected as the owner expects it, also for the superuser.
  const Files before{kMoved + kToday, "1990/01/01 ***** ancient\n"};
  for (const char* protect : {"KV_SCHED.OLD", "."}) {
    SCOPED_TRACE(protect);
    ScheduleDir d;
    put_files(d, before);
    ASSERT_TRUE(load_schedule_records(d.ctx));
    std::filesystem::permissions(d.path(protect),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(save_schedule_records(d.ctx, d.ctx.schedule.table, d.ctx.schedule.table.count()));
    std::filesystem::permissions(d.path(protect), std::filesystem::perms::owner_all);
    EXPECT_EQ(files_of(d), before);
    EXPECT_FALSE(d.exists("KV_SCHED.TMP"));
  }
}

TEST(ScheduleArchive, LinkedFilesGrowAtTheirTargetsAndStayLinks) {
  // Both files kept in a synced folder through symbolic links.
  ScheduleDir d;
  std::filesystem::create_directory(d.path("synced"));
  d.write("synced/sched.dat", kMoved + kToday);
  d.write("synced/sched.old", "1990/01/01 ***** ancient\n");
  std::filesystem::create_symlink(d.path("synced/sched.dat"), d.path("KV_SCHED.DAT"));
  std::filesystem::create_symlink(d.path("synced/sched.old"), d.path("KV_SCHED.OLD"));
  archive_old_schedule(d.ctx);
  EXPECT_TRUE(std::filesystem::is_symlink(d.path("KV_SCHED.DAT")));
  EXPECT_TRUE(std::filesystem::is_symlink(d.path("KV_SCHED.OLD")));
  EXPECT_EQ(d.read("synced/sched.dat"), kToday);
  EXPECT_EQ(d.read("synced/sched.old"), "1990/01/01 ***** ancient\n" + kMoved);
  EXPECT_FALSE(d.exists("KV_SCHED.TMP"));
}

TEST(ScheduleArchive, AFirstSaveWithAPastRecordMakesTheDataDirectory) {
  // A user data directory comes into being with the first file written, the archive too.
  ScheduleDir d;
  const std::filesystem::path fresh = d.path("fresh");
  d.ctx.process.data_host_directory = fresh.string();
  d.ctx.process.data_directory = (d.dos_dir(d.dir) + "fresh\\").c_str();
  d.ctx.process.make_data_directory_first = true;
  ScheduleTable table;
  table.lines.resize(1);
  table[0] = "1992/05/01 ***** past";
  ASSERT_TRUE(save_schedule_records(d.ctx, table, 1));
  EXPECT_EQ(d.read("fresh/KV_SCHED.OLD"), "1992/05/01 ***** past\n");
  EXPECT_EQ(d.read("fresh/KV_SCHED.DAT"), "");
}

TEST(ScheduleArchive, AnArchiveLeftUnderTheTemporaryNameBecomesTheArchive) {
  // An earlier version stopped between rewriting KV_SCHED.DAT and renaming its new archive.
  ScheduleDir d;
  put_files(d, {kToday, "1990/01/01 ***** ancient\n"});
  d.write("KV_SCHED.TMP", "1990/01/01 ***** ancient\n" + kMoved);
  recover_schedule_archive(d.ctx);
  EXPECT_EQ(files_of(d), (Files{kToday, "1990/01/01 ***** ancient\n" + kMoved}));
  EXPECT_FALSE(d.exists("KV_SCHED.TMP"));
}

TEST(ScheduleArchive, TheMirrorsArchiveTakesTheSameAppendWhenItHeldTheSame) {
  // The mirror's copy is appended to (it keeps its inode) when it held what the archive held;
  // any other copy is replaced by a whole copy of the archive.
  const std::string archive = "1990/01/01 ***** ancient\n";
  const struct {
    const char* what;
    std::string local, copy;
    bool appended;
  } cases[] = {
      {"the same archive", archive, archive, true},
      {"no archive on either side", kMissing, kMissing, true},
      {"a copy that differs", archive, "1990/01/01 ***** other!\n", false},
      {"no copy yet", archive, kMissing, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScheduleDir d;
    put_files(d, {kMoved + kToday, c.local});
    std::filesystem::create_directory(d.path("mirror"));
    if (c.copy != kMissing) d.write("mirror/KV_SCHED.OLD", c.copy);
    const std::string mirror = d.dos_dir(d.path("mirror"));
    d.ctx.model.settings.mirror_directory = mirror.substr(0, mirror.size() - 1).c_str();
    ASSERT_LE(mirror.size(), 38u) << "temporary directory path too long";
    const DosFileStamp before = dos_file_stamp(d.path("mirror/KV_SCHED.OLD").string());
    archive_old_schedule(d.ctx);
    EXPECT_EQ(d.read("mirror/KV_SCHED.OLD"), d.read("KV_SCHED.OLD"));
    EXPECT_EQ(d.read("mirror/KV_SCHED.DAT"), kToday);
    if (before.exists) {
      EXPECT_EQ(dos_file_stamp(d.path("mirror/KV_SCHED.OLD").string()).same_file(before), c.appended);
    }
  }
}

// Long lines -----------------------------------------------------------------------------------

TEST(ScheduleArchive, LongLinesWrittenByHandComeBackWhole) {
  const std::string header = "* " + std::string(100, 'h');
  const std::string long_text =
      "1992/05/04 ***** " + std::string(41, 'a') + "\x97\x5c" + std::string(300, 'b');
  const std::string long_past = "1992/05/01 12:00 " + std::string(70, 'p') + "1992/05/09 ***** not a record";
  const std::string carried = "1992/04/01 ***** @" + std::string(60, 'c');
  const std::string file = header + "\n\n" + carried + "\n" + long_past + "\n" + long_text + "\n";
  const std::string kept = header + "\n\n1992/05/03" + carried.substr(10) + "\n" + long_text + "\n";
  const struct {
    const char* what;
    std::function<void(ScheduleDir&)> save;
  } cases[] = {
      {"the change of day", [](ScheduleDir& d) { archive_old_schedule(d.ctx); }},
      {"the schedule list",
       [](ScheduleDir& d) {
         ScheduleTable list;
         load_matching_lines(d.ctx, list, "", kMatchScheduleList);
       }},
      {"a sorted save",
       [](ScheduleDir& d) {
         load_schedule_records(d.ctx);
         ScheduleTable& t = d.ctx.schedule.table;
         std::swap(t.lines[0], t.lines[2]);
         std::swap(t.tails[0], t.tails[2]);
         sort_schedule_records(t, t.count());
         save_schedule_records(d.ctx, t, t.count());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScheduleDir d;
    put_files(d, {file, kMissing});
    c.save(d);
    EXPECT_EQ(files_of(d), (Files{kept, long_past + "\n"}));
    // Read and written again, nothing changes.
    load_schedule_records(d.ctx);
    ScheduleTable& t = d.ctx.schedule.table;
    ASSERT_EQ(t.count(), 2);
    EXPECT_EQ(t[1].size(), 58u);  // what the table shows stays a record
    ASSERT_TRUE(save_schedule_records(d.ctx, t, t.count()));
    EXPECT_EQ(d.read("KV_SCHED.DAT"), kept);
  }
}

TEST(ScheduleArchive, LinesBeyondTheTableComeBackAfterItsRecords) {
  // The table takes 1500 lines; a rewrite gives the rest back as it was read.
  std::string head, rest;
  for (int i = 0; i < 1500; ++i) head += (i < 10 ? "1992/05/01" : "1992/06/01") + std::string(" ***** r\n");
  for (int i = 0; i < 120; ++i) rest += "1993/01/01 ***** beyond " + std::to_string(i) + "\n";
  rest += "a line of its own\n1993/02/02 ***** last, without its line feed";
  const struct {
    const char* what;
    std::function<void(ScheduleDir&)> save;
  } cases[] = {
      {"the change of day",
       [](ScheduleDir& d) {
         // The records left in the file are told of on the message strip, once a run.
         std::string shown;
         d.host.keys.push_back(' ');
         d.host.on_key = [&](uint8_t) {
           for (int c = 15; c < 62; ++c)
             shown += static_cast<char>(d.machine.text.code[TextVram::index(c, 2)] & 0xFF);
         };
         archive_old_schedule(d.ctx);
         EXPECT_TRUE(d.host.keys.empty());
         EXPECT_EQ(shown.find("KV_SCHED.DAT \xc9 1500"), 0u) << shown;
         const std::string once = d.read("KV_SCHED.DAT");
         archive_old_schedule(d.ctx);  // no second message waits for a key
         EXPECT_EQ(d.read("KV_SCHED.DAT"), once);
       }},
      {"the schedule list",
       [](ScheduleDir& d) {
         ScheduleTable list;
         load_matching_lines(d.ctx, list, "", kMatchScheduleList);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScheduleDir d;
    put_files(d, {head + rest, kMissing});
    c.save(d);
    EXPECT_EQ(files_of(d), (Files{head.substr(10 * 19) + rest, head.substr(0, 10 * 19)}));
  }
}

}  // namespace

namespace {

// A data directory other accounts may write to: a link under the archive's or the schedule's
// name that is another account's, or that leads to a file not there, is not written through.
// The save is refused with its reason for the message strip, and every file stays as it was.
TEST(ScheduleArchive, ALinkPlantedUnderADataFileNameIsNotWrittenThrough) {
  const struct {
    const char* what;
    const char* name;  // where the link stands
    bool foreign;      // lchowned to another account (the superuser only)
    bool target_there;
  } cases[] = {
      {"a link to nothing at the archive", "KV_SCHED.OLD", false, false},
      {"another account's link at the archive", "KV_SCHED.OLD", true, true},
      {"another account's link to nothing at the archive", "KV_SCHED.OLD", true, false},
      {"another account's link at the schedule", "KV_SCHED.DAT", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.foreign && geteuid() != 0) continue;  // only the superuser can make a link of another owner
    ScheduleDir d;
    std::filesystem::permissions(d.dir, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    std::filesystem::create_directory(d.path("home"));
    const std::filesystem::path target = d.path("home/.profile");
    if (c.target_there) d.write("home/.profile", "the user's own\n");
    if (std::string(c.name) != "KV_SCHED.DAT") d.write("KV_SCHED.DAT", kMoved + kToday);
    std::filesystem::create_symlink(target, d.path(c.name));
    if (c.foreign) {
      ASSERT_EQ(lchown(d.path(c.name).c_str(), 65534, 65534), 0);
    }

    load_schedule_records(d.ctx);
    ScheduleTable& t = d.ctx.schedule.table;
    t.lines.emplace_back();
    t.lines.back() = "1992/05/02 ***** added";
    sort_schedule_records(t, t.count());
    d.ctx.files.record.last_error = FileError::none;
    EXPECT_FALSE(save_schedule_records(d.ctx, t, t.count()));
    EXPECT_EQ(d.ctx.files.record.last_error, FileError::link_refused);
    EXPECT_NE(save_failure_text(d.ctx, "KV_SCHED.DAT").find(c.name), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_symlink(d.path(c.name)));
    if (c.target_there) {
      EXPECT_EQ(d.read("home/.profile"), "the user's own\n");
    } else {
      EXPECT_FALSE(std::filesystem::exists(target));
    }
    if (std::string(c.name) != "KV_SCHED.DAT") {
      EXPECT_EQ(d.read("KV_SCHED.DAT"), kMoved + kToday);
    }
    EXPECT_FALSE(d.exists("KV_SCHED.TMP"));
  }
}

}  // namespace
