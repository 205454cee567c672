// The screen saver and the drive screens in the real program, headless with a fixed clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the whole program on a scripted key sequence and a set clock in a temporary directory, then
// checks the text dumps and files it leaves there. Each test writes its data files first, starts a
// run, and afterwards reads back the dumps that the key script asked for by name. The timing tests
// place one dump before the five-second time-out and one after it, so the same script shows both
// the menu and what replaces it. The word "Disk" serves as the sign that the menu is on screen.
// The drive tests map letters to directories and read the letter or the table rows from the dumps.
struct SaverDrivesEndToEnd : ::testing::Test {
  TempDir temp{"korvex_saver_"};
  const fs::path dir = temp.path;
  void write(const std::string& name, const std::string& text) { write_file(dir / name, text); }
  // The switches land inside the Switch section, while keys_section is inserted between that
  // section and the Menu header, so it has to bring its own header line.
  void configure(const std::string& switches, const std::string& keys_section = "") {
    write("KV_DATA.DAT", "*** Switch ***\nMOUSE    = OFF\nTM_SECON = OFF\nTM_12/24 = 24\n" + switches +
                             keys_section + "*** Menu ***\n");
  }
  // The dump directory is relative to the run's own directory, which is why dump() finds its text
  // files directly under dir.
  int run(const std::string& keys, const std::string& clock = "2026-05-03 10:20:00") {
    return HeadlessRun(dir)
        .path("/usr/bin:/bin")
        .clock(clock)
        .keys(keys)
        .dump_dir(".")
        .capture()
        .run()
        .exit_code;
  }
  std::string dump(const std::string& name) { return read_file(dir / (name + ".txt")); }
  std::string row(const std::string& name, int r) { return text_row(dump(name), r); }
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(SaverDrivesEndToEnd, BuiltInSaverStartsAfterTheTimeOutAndAKeyBringsTheScreenBack) {
  configure("CRT_SHUT = 5\nCRT_DISP = IN\n");
  // "," would swap the schedule windows: as the key that ends the saver it must not do so.
  ASSERT_EQ(run("{DOWN}{WAIT 3}{DUMP before}{WAIT 4}{DUMP during},{WAIT 1}{DUMP after}"), 3);
  // Taken 3 s after the last key, within the limit of 5; the next dump comes at 7 s, past it.
  EXPECT_TRUE(has(dump("before"), "Disk"));
  const std::string during = dump("during");
  EXPECT_FALSE(has(during, "Disk")) << during;
  EXPECT_TRUE(has(during, "\xce\xa9")) << during;  // the moving logo Ω
  // The 60 counts bytes of UTF-8 text, not screen columns, so with two- and three-byte characters
  // the comparison covers fewer than 60 characters.
  EXPECT_EQ(row("after", 2).substr(0, 60), row("before", 2).substr(0, 60));
  EXPECT_TRUE(has(dump("after"), "Disk"));
  EXPECT_TRUE(has(row("after", 2), "\xe4\xbb\x8a\xe6\x97\xa5"));  // 今日: the windows were not swapped
  EXPECT_FALSE(has(dump("after"), "\xce\xa9"));
}

TEST_F(SaverDrivesEndToEnd, TimeOutCountsFromTheMenuStartAndIsOffWithZero) {
  // Entering the main loop counts as activity, so an untouched menu blanks after the time-out.
  configure("CRT_SHUT = 5\nCRT_DISP = OFF\n");
  // The script sends no key before the waits. The dumps fall at 4 s and 7 s, on either side of a 5
  // s time-out that can only have started with the menu itself.
  ASSERT_EQ(run("{WAIT 4}{DUMP early}{WAIT 3}{DUMP idle}"), 3);
  EXPECT_TRUE(has(dump("early"), "Disk"));
  EXPECT_FALSE(has(dump("idle"), "Disk"));
  configure("CRT_SHUT = OFF\nCRT_DISP = OFF\n");
  ASSERT_EQ(run("{DOWN}{WAIT 12}{DUMP off}.{WAIT 1}{DUMP dot}"), 3);
  EXPECT_TRUE(has(dump("off"), "Disk"));
  EXPECT_FALSE(has(dump("dot"), "Disk")) << "the \".\" key starts the saver even with the time-out off";
}

// With the mouse on, the pointer is shown again after every step of the clock's hands; that
// is no activity, so the saver starts on time. Moving the mouse still keeps it away.
TEST_F(SaverDrivesEndToEnd, WithTheMouseOnTheClockHandsDoNotKeepTheSaverAway) {
  // The minute-hand case starts at :57, so the hand steps after 3 s. Had that counted as activity,
  // the deadline would move from 5 s to 8 s and the dump at 7 s would still show the menu. In the
  // last case the pointer moves at 4 s, which pushes the deadline to about 9 s.
  const struct {
    const char* what;
    const char* clock;
    const char* seconds_hand;
    const char* keys;
    bool saver;
  } cases[] = {
      {"second hand", "2026-05-03 10:20:00", "ON", "{WAIT 4}{DUMP early}{WAIT 3}{DUMP late}", true},
      {"minute hand", "2026-05-03 10:20:57", "OFF", "{WAIT 4}{DUMP early}{WAIT 3}{DUMP late}", true},
      {"pointer moved", "2026-05-03 10:20:00", "ON", "{WAIT 4}{DUMP early}{MOVE 300 200}{WAIT 3}{DUMP late}",
       false},
  };
  for (const auto& c : cases) {
    // Written directly because configure() fixes the mouse and the seconds hand to OFF, the two
    // switches this test has to vary.
    write("KV_DATA.DAT", std::string("*** Switch ***\nMOUSE    = ON\nTM_SECON = ") + c.seconds_hand +
                             "\nTM_12/24 = 24\nCRT_SHUT = 5\nCRT_DISP = OFF\n*** Menu ***\n");
    ASSERT_EQ(run(c.keys, c.clock), 3) << c.what;
    EXPECT_TRUE(has(dump("early"), "Disk")) << c.what;
    EXPECT_EQ(!has(dump("late"), "Disk"), c.saver) << c.what;
  }
}

TEST_F(SaverDrivesEndToEnd, ChildSaverRunsAfterTheTimeOutAndTheMenuComesBack) {
  // The command appends to ran.txt, so a second start within the 8 s wait would leave a second
  // line and fail the exact comparison below.
  configure("CRT_SHUT = 5\nCRT_DISP = PRG_B\nCRT_PRG  = $echo >>ran.txt day\n");
  ASSERT_EQ(run("{DOWN}{WAIT 8}{DUMP after}"), 3);
  EXPECT_EQ(read_file(dir / "ran.txt"), "day 0\n");  // 2026-05-03 is a Sunday
  EXPECT_TRUE(has(dump("after"), "Disk"));
}

TEST_F(SaverDrivesEndToEnd, BatchSaverWritesTheLaunchFileAndEndsWithCodeZero) {
  write("lines.txt", "first.sh\n");
  configure("CRT_SHUT = OFF\nCRT_DISP = PRG_A\nCRT_PRG  = ?lines.txt\n");
  // The "." key starts the saver despite the disabled time-out. This kind hands its work to a
  // launch file and leaves the program, hence exit code 0 where the other runs expect 3.
  ASSERT_EQ(run("."), 0);
  const std::string batch = read_file(dir / "KV_EXE.BAT");
  // The newlines on both sides make sure the command stands on a line of its own.
  EXPECT_TRUE(has(batch, "\nfirst.sh\n")) << batch;
}

TEST_F(SaverDrivesEndToEnd, DriveInformationShowsKindsAndAnEmptyDrive) {
  // B points to a directory that is never created, which is how the test gets a drive without a
  // readable medium.
  write("KV_DRIVE.DAT", "A: " + dir.string() + "\nB: " + (dir / "gone").string() + "\n");
  configure("");
  ASSERT_EQ(run("I{DUMP info}{ESC}{DUMP closed}"), 3);
  const std::string a = row("info", 7), b = row("info", 8);
  EXPECT_TRUE(has(row("info", 4), "\xef\xbc\xa4isk \xef\xbc\xa9nformation")) << row("info", 4);
  EXPECT_TRUE(has(row("info", 6), "S/C  B/S")) << row("info", 6);
  EXPECT_TRUE(has(a, "\xef\xbc\xa1")) << a;  // Ａ
  EXPECT_TRUE(has(a, ",")) << a;             // grouped byte counts
  EXPECT_TRUE(has(b, "\xef\xbc\xa2 2HD")) << b;
  EXPECT_TRUE(has(b, "empty")) << b;
  // Byte counts are printed with grouping commas, so a row without a comma shows that no sizes
  // were given for the empty drive.
  EXPECT_FALSE(has(b, ",")) << b;
  EXPECT_FALSE(has(dump("closed"), "empty"));
}

TEST_F(SaverDrivesEndToEnd, DriveChangeByMacroAndByTypedLetter) {
  fs::create_directory(dir / "b");
  write("KV_DRIVE.DAT", "A: " + dir.string() + "\nB: " + (dir / "b").string() + "\n");
  // F1 selects B, which is mapped; F2 selects C, which has no line in KV_DRIVE.DAT.
  configure("", "\n*** Function_Key ***\n[ 1]Drv\n/=L=B\n[ 2]Far\n/=L=C\n");
  // The order matters: F2 must leave the drive on A, F1 then moves to B, a lower-case "a" typed
  // after L goes back to A, and ESC at the same prompt changes nothing.
  ASSERT_EQ(run("{F2}{DUMP far}{F1}{DUMP macro}La{DUMP typed}L{ESC}{DUMP esc}"), 3);
  EXPECT_TRUE(has(row("far", 13), "Disk \xef\xbc\xa1")) << row("far", 13);
  EXPECT_TRUE(has(row("macro", 13), "Disk \xef\xbc\xa2")) << row("macro", 13);
  EXPECT_TRUE(has(row("typed", 13), "Disk \xef\xbc\xa1")) << row("typed", 13);
  EXPECT_TRUE(has(row("esc", 13), "Disk \xef\xbc\xa1")) << row("esc", 13);
}

}  // namespace
