/*
 * Exercises the readers and copiers of the side files in a temporary data directory: FEP names and
 * commands, colour settings, numbered lines of a text file, the mirror copy and the drive table.
 * Tests write the files they need, make the call and check the shared context, the returned value
 * or the file produced. The FEP command tests go through a helper, because the copier appends to a
 * file that must already be open in slot A.
 */
#include "data/side_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "data/configuration.h"
#include "data/configuration_writer.h"
#include "data/data_dir.h"
#include "data/disk_heads.h"

namespace {

// Runs copy_fep_commands into a launch file open in slot A and returns what was appended.
std::string fep_commands(DataDir& d, int mode, bool activate) {
  EXPECT_TRUE(open_data_file(d.ctx, "KV_EXE.BAT", kDataRewrite));
  d.ctx.files.a.write("ECHO OFF\n");
  copy_fep_commands(d.ctx, mode, activate);
  close_data_file(d.ctx, kDataRewrite);
  return d.read("KV_EXE.BAT").substr(9);
}

const char kFepFile[] =
    "(ATOK    \n(roman long name\n"
    "*** FEP_1 ***\n<A\nfep on 1\n<D\nfep off 1\n"
    "*** FEP_3 ***\n<A\non 3\n"
    "*** fep_12 ***\n<a\nfep on 12\nsecond line\n<d\nfep off 12\n"
    "*** FEP_1 ***\n<A\nagain 1\n";

}  // namespace

TEST(LoadFepNames, NamesArePaddedCutAndLimitedToFifteen) {
  DataDir d;
  std::string f = kFepFile;
  // Two names from kFepFile and these 18 make 20, so five must be dropped: the last one kept is
  // m15.
  for (int i = 3; i <= 20; ++i) f += "(m" + std::to_string(i) + "\n";
  d.write("KV_FEP.DAT", f);
  load_fep_names(d.ctx);
  const FepModeTable& t = d.ctx.side.fep_modes;
  // Entry 0 does not come from the file and is not in the count. The literal is split because "e"
  // is a hex digit and would otherwise be read as part of the escape.
  EXPECT_STREQ(t.names[0].c_str(),
               " \x82n\x82"
               "e\x82"
               "e ");
  EXPECT_EQ(t.count, 15);
  EXPECT_STREQ(t.names[1].c_str(), "ATOK    ");
  EXPECT_STREQ(t.names[2].c_str(), "roman lo");
  EXPECT_STREQ(t.names[3].c_str(), "m3      ");
  EXPECT_STREQ(t.names[15].c_str(), "m15     ");
}

TEST(LoadFepNames, MissingFileLeavesOnlyModeZeroAndWritesNoCommands) {
  DataDir d;
  d.ctx.model.settings.fep = true;
  d.write("KV_DATA.DAT", "*** Switch ***\nFEP      = ON\n\n");
  ASSERT_TRUE(load_configuration(d.ctx));  // reads the names because FEP is ON
  EXPECT_EQ(d.ctx.side.fep_modes.count, 0);
  EXPECT_STREQ(d.ctx.side.fep_modes.names[0].c_str(), FEP_OFF_NAME);
  EXPECT_EQ(fep_commands(d, 1, true), "");
}

TEST(CopyFepCommands, FindsTheBlockUnderItsOwnHeader) {
  DataDir d;
  d.write("KV_FEP.DAT", kFepFile);
  // FEP_1 must not be taken for the start of fep_12, so mode 1 yields its own blocks alone. The
  // header of mode 12 is found although it is in small letters, and mode 2 has no block and yields
  // nothing.
  struct Case {
    int mode;
    bool activate;
    const char* expected;
  } cases[] = {
      {12, true, "fep on 12\nsecond line\n"},
      {12, false, "fep off 12\n"},
      // Mode 1 appears twice, so its block is copied twice.
      {1, true, "fep on 1\nagain 1\n"},
      {1, false, "fep off 1\n"},
      {3, false, "fep off 12\n"},  // the "<D" search runs on past the mode's own part
      {2, true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fep_commands(d, c.mode, c.activate), c.expected) << c.mode << " " << c.activate;
  }
}

TEST(LoadColours, ReadsTheColourFileOrTodaysWeekdayBlock) {
  DataDir d;
  std::string block;
  // Rows 1 to 14 set palette entries 1 to 14, and i % 10 makes row 14 start with 4. Entries 0 and
  // 15 have no row in the file; its last line holds the 15 roles.
  for (int i = 1; i <= 14; ++i) block += " " + std::to_string(i % 10) + ", 2,15\n";
  block += " 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15,\n";
  d.write("KV_COLOR.DAT", block);
  load_colours(d.ctx);
  const ColourSettings& c = d.ctx.side.colours;
  EXPECT_EQ(c.palette[3], (Rgb4{3, 2, 15}));
  EXPECT_EQ(c.palette[14], (Rgb4{4, 2, 15}));
  EXPECT_EQ(c.palette[0], (Rgb4{0, 0, 0}));
  EXPECT_EQ(c.palette[15], (Rgb4{14, 14, 14}));
  EXPECT_EQ(c.role[0], 1);
  EXPECT_EQ(c.role[14], 15);

  DataDir w;
  w.ctx.model.settings.weekday_colours = true;
  int64_t sunday = 0;
  ASSERT_TRUE(parse_clock_text("2026-12-20 09:00:00", &sunday));  // a Sunday
  set_test_clock(w.machine, sunday);
  // The two blocks differ in their values and Saturday stands first, so taking the first block
  // instead of the one for the clock's weekday would show. The line after a header is not read as
  // colours.
  std::string sat_block, sun_block;
  for (int i = 1; i <= 14; ++i) sat_block += " 9, 9, 9\n", sun_block += " 5, 6, 7\n";
  sat_block += " 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,\n";
  sun_block += " 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2,\n";
  w.write("KV_W_COL.DAT", "*** Sat ***\nskipped\n" + sat_block + "*** Sun ***\nskipped\n" + sun_block);
  load_colours(w.ctx);
  EXPECT_EQ(w.ctx.side.colours.palette[1], (Rgb4{5, 6, 7}));
  EXPECT_EQ(w.ctx.side.colours.role[14], 2);

  // A day without a block leaves the colours alone.
  ASSERT_TRUE(parse_clock_text("2026-12-21 09:00:00", &sunday));  // Monday
  set_test_clock(w.machine, sunday);
  w.ctx.side.colours = ColourSettings{};
  load_colours(w.ctx);
  EXPECT_EQ(w.ctx.side.colours.palette[1], (Rgb4{2, 7, 7}));
}

TEST(LoadColours, ABrokenFileStopsAtTheFirstBadValueAndKeepsLevelsInRange) {
  DataDir d;
  d.write("KV_COLOR.DAT", "99,-5, 3\n 4, x, 6\n");
  load_colours(d.ctx);
  EXPECT_EQ(d.ctx.side.colours.palette[1], (Rgb4{15, 0, 3}));
  EXPECT_EQ(d.ctx.side.colours.palette[2], (Rgb4{4, 6, 7}));  // g failed: g and b unchanged
  EXPECT_EQ(d.ctx.side.colours.palette[3], (Rgb4{1, 6, 7}));
}

TEST(PickLine, ChoosesByNumberWrapsAndPicksTheLast) {
  DataDir d;
  d.write("KV_MAXIM.DAT", "first\nsecond\nthird\n");
  char target[60] = "old";
  // A positive number means exactly that line; a negative one is a position that wraps, so -4 in
  // three lines gives 1. The buffer is reused, so the last case also has to clear the "third" left
  // by the one before.
  struct Case {
    int n;
    int number;
    const char* text;
  } cases[] = {
      {2, 2, "second"},   {-3, 3, "third"}, {-4, 1, "first"},  // stepping on from the last wraps
      {-600, 3, "third"}, {5, 5, ""},                          // a given line past the end is empty
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pick_line(d.ctx, target, "KV_MAXIM.DAT", c.n), c.number) << c.n;
    EXPECT_STREQ(target, c.text) << c.n;
  }
  EXPECT_EQ(load_maxim(d.ctx, -2), 2);
  EXPECT_STREQ(d.ctx.side.maxim.c_str(), "second");
  EXPECT_EQ(d.ctx.model.view.maxim_number, 2);
}

TEST(PickLine, RandomChoiceCoversTheFileAndACommentLineMakesItRandom) {
  DataDir d;
  d.write("KV_MAXIM.DAT", "* comment\none\ntwo\nthree\n");
  char target[60];
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    int n = pick_line(d.ctx, target, "KV_MAXIM.DAT", i % 2 == 0 ? 0 : 1);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 3);
    EXPECT_STREQ(target, n == 1 ? "one" : n == 2 ? "two" : "three");
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST(PickLine, MissingOrEmptyFilesAndLongLines) {
  DataDir d;
  char target[60] = "kept";
  // A missing file leaves target alone and still gives a number: 500 for a random choice, the
  // positive form for a negative one. A file with no usable line gives 0 and an empty target
  // instead.
  EXPECT_EQ(pick_line(d.ctx, target, "KV_MAXIM.DAT", 0), 500);
  EXPECT_EQ(pick_line(d.ctx, target, "KV_MAXIM.DAT", -7), 7);
  EXPECT_STREQ(target, "kept");
  d.write("KV_MAXIM.DAT", "* only a comment\n");
  EXPECT_EQ(pick_line(d.ctx, target, "KV_MAXIM.DAT", 0), 0);
  EXPECT_STREQ(target, "");
  EXPECT_EQ(pick_line(d.ctx, target, "KV_MAXIM.DAT", -600), 0);
  d.write("KV_MAXIM.DAT", std::string(70, 'm') + "\n");
  EXPECT_EQ(pick_line(d.ctx, target, "KV_MAXIM.DAT", 1), 1);
  EXPECT_EQ(std::string(target), std::string(56, 'm'));
  // The rest of the long line is read as the next one.
  EXPECT_EQ(pick_line(d.ctx, target, "KV_MAXIM.DAT", 2), 2);
  // The first read takes 59 characters, of which 56 are kept, so 70 - 59 = 11 remain for the next.
  EXPECT_EQ(std::string(target), std::string(11, 'm'));
}

TEST(MirrorDataFile, SaveCopiesToTheMirrorAndParksOnlyWhenRetractIsOn) {
  DataDir d;
  std::filesystem::create_directory(d.path("mirror"));
  d.ctx.model.settings.mirror_directory =
      d.dos_dir(d.path("mirror")).substr(0, d.dos_dir(d.path("mirror")).size() - 1).c_str();
  ASSERT_LE(d.ctx.model.settings.mirror_directory.size(), 37u) << "temporary directory path too long";
  d.ctx.model.settings.retract = 1;
  save_configuration(d.ctx);
  EXPECT_EQ(d.read("mirror/KV_DATA.DAT"), d.read("KV_DATA.DAT"));
  EXPECT_EQ(d.machine.disk.parks, 1u);
  d.ctx.model.settings.retract = 2;
  save_configuration(d.ctx);
  EXPECT_EQ(d.machine.disk.parks, 1u);
}

TEST(MirrorDataFile, MirrorEqualToTheDataDirectoryCopiesNothing) {
  DataDir d;
  d.write("KV_SCHED.DAT", "2026/12/20 09:00 x\n");
  struct stat before {};
  ASSERT_EQ(stat(d.path("KV_SCHED.DAT").c_str(), &before), 0);
  std::string same = d.ctx.process.data_directory.c_str();
  same.pop_back();  // the backslash is added again
  // DOS names ignore case, so the lower-case path still names the data directory and must be
  // recognised as such. The cast keeps negative values away from tolower, for which they are
  // undefined.
  for (char& c : same) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  d.ctx.model.settings.mirror_directory = same.c_str();
  ASSERT_EQ(d.ctx.model.settings.mirror_directory.size(), same.size());
  mirror_data_file(d.ctx, "KV_SCHED.DAT");
  struct stat after {};
  ASSERT_EQ(stat(d.path("KV_SCHED.DAT").c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);  // a copy would have replaced the file
}

TEST(CopyTextFile, CopiesBetweenDirectoriesAndReportsAMissingSource) {
  DataDir d;
  std::filesystem::create_directory(d.path("from"));
  std::filesystem::create_directory(d.path("to"));
  d.write("from/KV_COLOR.DAT", "a\r\nb\n\x82\xa0\n");
  EXPECT_TRUE(copy_text_file(d.ctx, "KV_COLOR.DAT", d.dos_dir(d.path("from")).c_str(),
                             d.dos_dir(d.path("to")).c_str()));
  EXPECT_EQ(d.read("to/KV_COLOR.DAT"), "a\nb\n\x82\xa0\n");
  EXPECT_FALSE(
      copy_text_file(d.ctx, "NONE.DAT", d.dos_dir(d.path("from")).c_str(), d.dos_dir(d.path("to")).c_str()));
  EXPECT_FALSE(d.exists("to/NONE.DAT"));
}

TEST(DiskHeads, DriveKindsAndFloppyStates) {
  DataDir d;
  // A: a real directory, B: left out, C: missing, D: tmpfs.
  d.write("KV_DRIVE.DAT",
          "* drives\nA: " + d.dir.string() + "\nC: " + d.path("gone").string() + "\nD: /dev/shm\n");
  dos_load_drives(d.machine.dos, d.dir.string());
  // The gap at B counts: drives are numbered from 1 for A up to the highest letter in the file, so
  // D makes 4. A left-out or missing drive is reported as a floppy in state 2, and number 5 lies
  // beyond the table.
  EXPECT_EQ(d.machine.dos.count(), 4);
  EXPECT_EQ(drive_kind(d.ctx, 2), kDrive2hd);
  EXPECT_EQ(floppy_state(d.ctx, 2), 2);
  EXPECT_EQ(drive_kind(d.ctx, 3), kDrive2hd);
  EXPECT_EQ(floppy_state(d.ctx, 3), 2);
  if (std::filesystem::is_directory("/dev/shm")) {
    EXPECT_EQ(drive_kind(d.ctx, 4), kDriveRam);
    EXPECT_EQ(floppy_state(d.ctx, 4), -1);
  }
  EXPECT_EQ(drive_kind(d.ctx, 5), kDriveEtc);
  EXPECT_EQ(floppy_state(d.ctx, 5), -1);
  // current_drive counts from 0, while drive_kind counts from 1 and takes 0 for the current drive,
  // so 2 here is C, number 3 there.
  d.machine.dos.current_drive = 2;
  EXPECT_EQ(drive_kind(d.ctx, 0), drive_kind(d.ctx, 3));
  retract_disk_heads(d.ctx);
  EXPECT_EQ(d.machine.disk.parks, 1u);
}
