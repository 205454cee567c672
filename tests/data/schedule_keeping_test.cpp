// What the schedule writer keeps of a file it rewrites: lines it does not understand, lines of
// any length, and files of any size, through a save, the change of day and the schedule list.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/schedule_files.h"
#include "data/schedule_fixture.h"
#include "features/scheduler/archive.h"

namespace {

using namespace std::string_literals;

// The ways the schedule file is rewritten. Today is 3 May 1992: a record of 1 May is archived.
const struct Rewrite {
  const char* what;
  std::function<void(ScheduleDir&)> run;
} kRewrites[] = {
    {"the change of day", [](ScheduleDir& d) { archive_old_schedule(d.ctx); }},
    {"the schedule list",
     [](ScheduleDir& d) {
       ScheduleTable list;
       load_matching_lines(d.ctx, list, "", kMatchScheduleList);
     }},
    {"an edited and sorted save",
     [](ScheduleDir& d) {
       load_schedule_records(d.ctx);
       ScheduleTable& t = d.ctx.schedule.table;
       t.lines.emplace_back();
       t.lines.back() = "1992/05/04 ***** added";
       sort_schedule_records(t, t.count());
       save_schedule_records(d.ctx, t, t.count());
     }},
};

// The schedule rewritten, its records in the order the writer gives them.
std::string rewritten(const std::string& what, const std::string& kept) {
  const std::string added = what == "an edited and sorted save" ? "1992/05/04 ***** added\n" : "";
  return kept.substr(0, kept.find("1992/05/06")) + added + kept.substr(kept.find("1992/05/06"));
}

TEST(ScheduleKeeping, LinesTheReaderDoesNotUnderstandComeBackAsTheyWere) {
  // Each line stands before the first record, after the record that goes to the archive and
  // after a record that stays.
  const std::string junk[] = {
      "a note without a date",
      "\0begins with a NUL"s,
      "\rtext after a lone CR",
      "a stray lead byte at the end \x82",
      "\x82",
      "",
      "* a second line like a header",
      "   05/06 an indented date",
      std::string(3000, 'n'),
  };
  for (const Rewrite& r : kRewrites) {
    for (const std::string& j : junk) {
      SCOPED_TRACE(std::string(r.what) + ": [" + j.substr(0, 40) + "]");
      ScheduleDir d;
      d.write("KV_SCHED.DAT", "* head\n\n" + j + "\n1992/05/01 ***** gone\n" + j +
                                  "\n1992/05/03 ***** today\n" + j + "\n1992/05/06 ***** later\n");
      r.run(d);
      // The archived record's lines stay in the schedule, before the records.
      const std::string kept =
          "* head\n\n" + j + "\n" + j + "\n1992/05/03 ***** today\n" + j + "\n1992/05/06 ***** later\n";
      EXPECT_EQ(d.read("KV_SCHED.DAT"), rewritten(r.what, kept));
      EXPECT_EQ(d.read("KV_SCHED.OLD"), "1992/05/01 ***** gone\n");
      // Read and written again, nothing changes.
      const std::string once = d.read("KV_SCHED.DAT");
      load_schedule_records(d.ctx);
      ASSERT_TRUE(save_schedule_records(d.ctx, d.ctx.schedule.table, d.ctx.schedule.table.count()));
      EXPECT_EQ(d.read("KV_SCHED.DAT"), once);
    }
  }
}

TEST(ScheduleKeeping, RecordsWithBytesTheScreenCannotShowComeBackWhole) {
  const std::string records[] = {
      "1992/05/06 ***** text\rafter a lone CR",
      "1992/05/06 ***** a stray lead byte at the end \x82",
      "1992/05/06 \0after a NUL"s,
      "1992/05/06 ***** " + std::string(42, 'x') + "\x82",
  };
  for (const std::string& rec : records) {
    SCOPED_TRACE(rec.substr(17));
    for (const char* day : {"1992/05/01", "1992/05/06"}) {
      ScheduleDir d;
      const std::string line = day + rec.substr(10);
      d.write("KV_SCHED.DAT", line + "\n1992/05/03 ***** today\n");
      load_schedule_records(d.ctx);
      ScheduleTable& t = d.ctx.schedule.table;
      sort_schedule_records(t, t.count());
      ASSERT_TRUE(save_schedule_records(d.ctx, t, t.count()));
      const bool archived = std::string(day) == "1992/05/01";
      EXPECT_EQ(d.read("KV_SCHED.DAT"),
                archived ? "1992/05/03 ***** today\n" : "1992/05/03 ***** today\n" + line + "\n");
      EXPECT_EQ(d.exists("KV_SCHED.OLD") ? d.read("KV_SCHED.OLD") : "", archived ? line + "\n" : "");
    }
  }
}

TEST(ScheduleKeeping, WhatFollowsACtrlZStaysAfterTheRecords) {
  ScheduleDir d;
  d.write("KV_SCHED.DAT",
          "1992/05/06 ***** later\r\n\x1a"
          "after the mark\r\n");
  load_schedule_records(d.ctx);
  ScheduleTable& t = d.ctx.schedule.table;
  ASSERT_EQ(t.count(), 1);
  t.lines.emplace_back();
  t.lines.back() = "1992/05/07 ***** added";
  ASSERT_TRUE(save_schedule_records(d.ctx, t, t.count()));
  EXPECT_EQ(d.read("KV_SCHED.DAT"),
            "1992/05/06 ***** later\n1992/05/07 ***** added\n\x1a"
            "after the mark\r\n");
}

// Sizes --------------------------------------------------------------------------------------

// A record of a given day with a number, 37 bytes with its line feed.
std::string record(const char* day, int n) {
  char text[48];
  std::snprintf(text, sizeof text, "%s 10:00 record %012d\n", day, n);
  return text;
}

TEST(ScheduleKeeping, ASeventyMegabyteScheduleIsEditedAndSavedWhole) {
  // 1500 records the table takes, then 70 MB more in DOS line ends, then a line without its
  // line feed.
  ScheduleDir d;
  std::string head = "* head\n\n" + record("1992/05/01", 0);
  for (int i = 1; i < 1500; ++i) head += record("1992/05/05", i);
  std::string rest;
  rest.reserve(71u << 20);
  for (int i = 0; rest.size() < (70u << 20); ++i) {
    std::string line = record("1992/06/01", i);
    line.insert(line.size() - 1, "\r");
    rest += line;
  }
  rest += "1992/07/01 ***** the last, without its line feed";
  d.write("KV_SCHED.DAT", head + rest);

  load_schedule_records(d.ctx);
  ScheduleFileState& s = d.ctx.schedule;
  ASSERT_EQ(s.table.count(), 1500);
  EXPECT_TRUE(s.records_left);
  s.table[700] = "1992/05/05 10:00 edited";
  ASSERT_TRUE(save_schedule_records(d.ctx, s.table, s.table.count()));
  const std::size_t n = record("1992/05/05", 0).size();
  std::string expected = head.substr(0, 8) + head.substr(8 + n);  // the past record is archived
  expected.replace(expected.find(record("1992/05/05", 700)), n, "1992/05/05 10:00 edited\n");
  const std::string saved = d.read("KV_SCHED.DAT");
  EXPECT_EQ(saved.size(), expected.size() + rest.size());
  EXPECT_TRUE(saved == expected + rest);
  EXPECT_EQ(d.read("KV_SCHED.OLD"), record("1992/05/01", 0));

  // Saved again from the table now held, the rest still follows whole.
  ASSERT_TRUE(save_schedule_records(d.ctx, s.table, s.table.count()));
  EXPECT_TRUE(d.read("KV_SCHED.DAT") == saved);
}

TEST(ScheduleKeeping, ALineOfTwoMegabytesComesBackWhole) {
  const std::string long_record = "1992/05/06 ***** " + std::string(2u << 20, 'r');
  const std::string long_note = std::string(2u << 20, 'n');
  for (const Rewrite& r : kRewrites) {
    SCOPED_TRACE(r.what);
    ScheduleDir d;
    d.write("KV_SCHED.DAT", "1992/05/01 ***** gone\n1992/05/03 ***** today\n" + long_note + "\n" +
                                long_record + "\n1992/05/07 ***** later\n");
    r.run(d);
    const std::string kept =
        "1992/05/03 ***** today\n" + long_note + "\n" + long_record + "\n1992/05/07 ***** later\n";
    EXPECT_TRUE(d.read("KV_SCHED.DAT") == rewritten(r.what, kept));
  }
}

TEST(ScheduleKeeping, TheRestIsNotCopiedFromAFileChangedSinceItWasRead) {
  // A file replaced elsewhere between the read and the save: its rest is not the one read.
  ScheduleDir d;
  std::string file;
  for (int i = 0; i < 1600; ++i) file += record("1992/05/05", i);
  d.write("KV_SCHED.DAT", file);
  load_schedule_records(d.ctx);
  d.write("KV_SCHED.DAT", "1992/05/05 10:00 written elsewhere\n");
  d.ctx.files.record.stamps.clear();  // as if the read had not been seen: only the rest's check is left
  EXPECT_FALSE(save_schedule_records(d.ctx, d.ctx.schedule.table, d.ctx.schedule.table.count()));
  EXPECT_EQ(d.ctx.files.record.last_error, FileError::changed_on_disk);
  EXPECT_EQ(d.read("KV_SCHED.DAT"), "1992/05/05 10:00 written elsewhere\n");
}

}  // namespace
