/*
 * Checks how the configuration file is written from the model and read back into it. Most tests
 * put a short text into a scratch data directory, load it and look at single fields; the others
 * save a model, load the text in a second directory and compare the two models. The reader goes
 * through the file once, line by line, taking the sections in a fixed order, and many expectations
 * follow from that: a misplaced section is passed over, and a misplaced line uses up a slot.
 * Lengths are counted in bytes, also for Shift_JIS text.
 */
#include "data/configuration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/configuration_writer.h"
#include "data/data_dir.h"

namespace {

// The file the writer makes from the model's start values.
std::string default_file() {
  std::string f =
      "*** Switch ***\n"
      "MOUSE    = OFF\nFEP      = OFF\nF_BELT   = ON\nEND_MENU = ON\nSIGNAL   = OFF\n"
      "HOLIDAY  = ON\nWEEK_COL = OFF\nRESUME   = OFF\nW_CHANGE = OFF\nCD_BACK  = ON\n"
      "RETRACT  = OFF\nSCH_OLD  = D\nTM_12/24 = 12\nTM_SECON = ON\nFIRST_B  = OFF\n"
      "CRT_SHUT = OFF\nCRT_DISP = OFF\nCRT_PRG  = \nWINDOW_1 = S\nWINDOW_2 = S\nWINDOW_3 = M\n"
      "FUNC5/10 = 5\nEJ_DISP  = JJJJJJ\nST_EXE   = \nST_FEP   = OFF\nK_FILE   = \nD_MEMO   = \n"
      "DAT_PATH = \nKV_PAL   = \nP_WORD   = \n\n\n\n"
      "*** Function_Key ***\n";
  // The number is padded to two places, "[ 1]" but "[10]". Each key takes two lines even when
  // unassigned: an empty title and a lone "/" for the empty command.
  for (int key = 1; key <= 20; ++key)
    f += "[" + std::string(key < 10 ? " " : "") + std::to_string(key) + "]\n/\n";
  f += "\n";
  // An empty page is still written, with its header and a "(" line for the empty title but no
  // entries.
  for (int p = 1; p <= 14; ++p) f += "\n\n*** Page_" + std::to_string(p) + " ***\n(\n";
  f += "\n\n\n*** COMMAND ***\n";
  return f;
}

// s must not be longer than n, since the unsigned difference would wrap to a huge count.
// padded("five", 23) adds 19 blanks.
std::string padded(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

// Compares field by field, so a new setting or flag is covered by the round-trip tests only once
// it is added here. Entry slots beyond entry_count are not compared.
void expect_same_model(const MenuData& a, const MenuData& b) {
  const Settings& x = a.settings;
  const Settings& y = b.settings;
  EXPECT_EQ(x.mouse, y.mouse);
  EXPECT_EQ(x.fep, y.fep);
  EXPECT_EQ(x.fep_belt, y.fep_belt);
  EXPECT_EQ(x.confirm_quit, y.confirm_quit);
  EXPECT_EQ(x.time_signal, y.time_signal);
  EXPECT_EQ(x.holidays, y.holidays);
  EXPECT_EQ(x.weekday_colours, y.weekday_colours);
  EXPECT_EQ(x.resume, y.resume);
  EXPECT_EQ(x.swap_schedule_windows, y.swap_schedule_windows);
  EXPECT_EQ(x.cd_back, y.cd_back);
  EXPECT_EQ(x.retract, y.retract);
  EXPECT_EQ(x.old_schedule_by_day, y.old_schedule_by_day);
  EXPECT_EQ(x.clock_12h, y.clock_12h);
  EXPECT_EQ(x.clock_seconds, y.clock_seconds);
  EXPECT_EQ(x.advance_alarm, y.advance_alarm);
  EXPECT_EQ(x.saver_delay, y.saver_delay);
  EXPECT_EQ(x.saver_kind, y.saver_kind);
  EXPECT_STREQ(x.saver_command.c_str(), y.saver_command.c_str());
  EXPECT_EQ(x.window1_calendar, y.window1_calendar);
  EXPECT_EQ(x.window2_help, y.window2_help);
  EXPECT_EQ(x.window3_sysinfo, y.window3_sysinfo);
  EXPECT_EQ(x.fkeys_ten, y.fkeys_ten);
  EXPECT_EQ(x.english, y.english);
  EXPECT_STREQ(x.startup_reference.c_str(), y.startup_reference.c_str());
  EXPECT_EQ(x.default_fep_mode, y.default_fep_mode);
  EXPECT_STREQ(x.search_file.c_str(), y.search_file.c_str());
  EXPECT_STREQ(x.memo_directory.c_str(), y.memo_directory.c_str());
  EXPECT_STREQ(x.mirror_directory.c_str(), y.mirror_directory.c_str());
  EXPECT_STREQ(x.colour_tool_directory.c_str(), y.colour_tool_directory.c_str());
  EXPECT_STREQ(x.password.c_str(), y.password.c_str());
  auto same_flags = [](const LaunchFlags& f, const LaunchFlags& g) {
    return f.pause == g.pause && f.ask_options == g.ask_options && f.resident == g.resident &&
           f.password == g.password && f.fep_mode == g.fep_mode;
  };
  for (int k = 1; k <= 20; ++k) {
    SCOPED_TRACE("key " + std::to_string(k));
    EXPECT_STREQ(a.function_key(k).label.c_str(), b.function_key(k).label.c_str());
    EXPECT_STREQ(a.function_key(k).directory.c_str(), b.function_key(k).directory.c_str());
    EXPECT_STREQ(a.function_key(k).command.c_str(), b.function_key(k).command.c_str());
    EXPECT_TRUE(same_flags(a.function_key(k).flags, b.function_key(k).flags));
  }
  for (int p = 1; p <= 14; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    EXPECT_STREQ(a.page(p).title.c_str(), b.page(p).title.c_str());
    // The loop below uses the count of a for both models, so unequal counts must stop here. ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.page(p).entry_count, b.page(p).entry_count);
    for (int e = 1; e <= a.page(p).entry_count; ++e) {
      SCOPED_TRACE("entry " + std::to_string(e));
      const MenuEntry& m = a.page(p).entry(e);
      const MenuEntry& n = b.page(p).entry(e);
      EXPECT_STREQ(m.title.c_str(), n.title.c_str());
      EXPECT_STREQ(m.comment.c_str(), n.comment.c_str());
      EXPECT_STREQ(m.directory.c_str(), n.directory.c_str());
      EXPECT_STREQ(m.command.c_str(), n.command.c_str());
      EXPECT_TRUE(same_flags(m.flags, n.flags));
    }
  }
  for (int c = 1; c <= 9; ++c) EXPECT_STREQ(a.command(c).c_str(), b.command(c).c_str()) << "command " << c;
}

}  // namespace

TEST(SaveConfiguration, DefaultsAreWrittenByteForByte) {
  DataDir d;
  save_configuration(d.ctx);
  EXPECT_EQ(d.read("KV_DATA.DAT"), default_file());
}

TEST(LoadConfiguration, DefaultFileReadsBackToTheSameModelWithEmptyKeyLabels) {
  DataDir d;
  save_configuration(d.ctx);
  // A second directory with a model of its own, so that nothing can appear to be read back just
  // because the save left it in memory.
  DataDir e;
  e.write("KV_DATA.DAT", d.read("KV_DATA.DAT"));
  ASSERT_TRUE(load_configuration(e.ctx));
  // Settings, pages and commands come back unchanged; an unassigned key reads back as its
  // digit, "." and six blanks, and writes back as it was.
  for (int k = 1; k <= 20; ++k) {
    // The digit is the last one of the key number: keys 10 and 20 both show "0".
    std::string label = std::string(1, function_key_digit(k)) + ".      ";
    EXPECT_STREQ(e.ctx.model.function_key(k).label.c_str(), label.c_str());
    // -1 stands for no mode given; 0 is a mode of its own and is written as "-%0".
    EXPECT_EQ(e.ctx.model.function_key(k).flags.fep_mode, -1);
    // The saved model has empty labels, so the labels read back are emptied before the two models
    // are compared.
    e.ctx.model.function_key(k).label.clear();
  }
  expect_same_model(d.ctx.model, e.ctx.model);
  save_configuration(e.ctx);
  EXPECT_EQ(e.read("KV_DATA.DAT"), default_file());
}

TEST(LoadConfiguration, FullModelRoundTrips) {
  DataDir d;
  MenuData& m = d.ctx.model;
  Settings& s = m.settings;
  // The switches get the opposite of the values in default_file, so a line that was not written or
  // not read shows up as a difference.
  s.mouse = s.fep = s.time_signal = s.weekday_colours = s.resume = s.swap_schedule_windows = true;
  s.fep_belt = s.confirm_quit = s.holidays = s.cd_back = false;
  s.retract = 2;
  s.old_schedule_by_day = false;
  s.clock_12h = false;
  s.clock_seconds = false;
  s.advance_alarm = 90;
  s.saver_delay = 1800;
  s.saver_kind = 3;
  s.saver_command = "?SAVERS.DAT";
  s.window1_calendar = s.window2_help = s.window3_sysinfo = s.fkeys_ten = true;
  s.english = {true, false, true, true, false, true};
  s.startup_reference = "#MORNING";
  s.default_fep_mode = 2;
  s.search_file = "NOTES.TXT";
  s.memo_directory = "A:\\memo";
  s.mirror_directory = "";  // a mirror would copy the file elsewhere; tested on its own
  s.colour_tool_directory = "A:\\tools\\pal";
  // Seven bytes is the longest password that reads back whole; an eighth would be cut off.
  s.password = "secret7";
  m.function_key(1).label = "1. vi    ";
  m.function_key(1).command = "vi";
  m.function_key(1).flags.ask_options = true;
  m.function_key(10).label = "0.htop  ";
  m.function_key(10).directory = "A:\\usr\\bin";
  m.function_key(10).command = "top -d 5";
  m.function_key(10).flags.fep_mode = 0;
  m.function_key(20).label = "0.dfdf  ";
  m.function_key(20).command = "df -h";
  m.function_key(20).flags.pause = m.function_key(20).flags.resident = true;
  m.function_key(20).flags.password = true;
  m.function_key(20).flags.fep_mode = 12;
  // Shift_JIS bytes. The literal is split after \x83 because the "e" that follows is a hexadecimal
  // digit and would be taken into the escape.
  m.page(1).title =
      "\x8a\xbf\x8e\x9a\x83"
      "e\x83X\x83g";  // 漢字テスト
  m.page(1).entry_count = 2;
  // Titles are padded to 23 bytes because the loader pads them so; without the blanks the
  // comparison after the round trip would fail.
  m.page(1).entry(1).title = padded("Editor", 23).c_str();
  m.page(1).entry(1).comment = "the visual editor";
  m.page(1).entry(1).directory = "A:\\home";
  m.page(1).entry(1).command = "vi notes.txt";
  m.page(1).entry(1).flags.pause = true;
  m.page(1).entry(2).title = padded("List", 23).c_str();
  m.page(1).entry(2).command = "ls -l";
  m.page(1).entry(2).flags.fep_mode = 3;
  m.page(14).title = "Last";
  // The last page with all nine slots in use covers the upper end of both ranges.
  m.page(14).entry_count = 9;
  for (int e = 1; e <= 9; ++e) {
    m.page(14).entry(e).title = padded("Item " + std::to_string(e), 23).c_str();
    m.page(14).entry(e).command = ("echo " + std::to_string(e)).c_str();
  }
  for (int c = 1; c <= 9; ++c) m.command(c) = ("cmd " + std::to_string(c)).c_str();
  // Keys read from a file always carry a label; unassigned ones read back as digit, "." and blanks.
  for (int k = 1; k <= 20; ++k)
    if (m.function_key(k).label.empty())
      m.function_key(k).label = (std::string(1, function_key_digit(k)) + ".      ").c_str();
  save_configuration(d.ctx);

  DataDir e;
  e.write("KV_DATA.DAT", d.read("KV_DATA.DAT"));
  ASSERT_TRUE(load_configuration(e.ctx));
  // Here the labels need no clearing, as the loop before the save gave every unassigned key the
  // label it reads back with.
  expect_same_model(m, e.ctx.model);
  // The label "0.htop  " is written without its digit, dot and padding. The flags follow the
  // title, "-%0" being mode 0, and the directory line comes before the command line.
  EXPECT_NE(d.read("KV_DATA.DAT").find("[10]htop -%0\n<A:\\usr\\bin\n/top -d 5\n"), std::string::npos);
  // Several markers are separated by blanks, and the mode may have two digits. A key without a
  // directory gets no "<" line.
  EXPECT_NE(d.read("KV_DATA.DAT").find("[20]dfdf -@ -$ -& -%12\n/df -h\n"), std::string::npos);
  EXPECT_NE(d.read("KV_DATA.DAT").find("[1]Editor -@\n{the visual editor\n<A:\\home\n/vi notes.txt\n"),
            std::string::npos);
}

TEST(LoadConfiguration, MissingFileLeavesTheModelUntouched) {
  DataDir d;
  // Values unlike the start values, to show that a failed load does not reset the model either.
  d.ctx.model.settings.saver_delay = 77;
  d.ctx.model.page(3).title = "kept";
  EXPECT_FALSE(load_configuration(d.ctx));
  EXPECT_EQ(d.ctx.model.settings.saver_delay, 77);
  EXPECT_STREQ(d.ctx.model.page(3).title.c_str(), "kept");
}

TEST(LoadConfiguration, ColourToolDirectoryDoesNotOverwriteTheSearchFile) {
  DataDir d;
  // The lines stand in another order than the writer gives them, and most switches are absent: a
  // line is known by its name, not by its position.
  d.write("KV_DATA.DAT", "*** Switch ***\nK_FILE   = NOTES.TXT\nKV_PAL   = A:\\pal\nD_MEMO   = A:\\m\n\n");
  ASSERT_TRUE(load_configuration(d.ctx));
  EXPECT_STREQ(d.ctx.model.settings.search_file.c_str(), "NOTES.TXT");
  EXPECT_STREQ(d.ctx.model.settings.colour_tool_directory.c_str(), "A:\\pal");
  EXPECT_STREQ(d.ctx.model.settings.memo_directory.c_str(), "A:\\m");
}

TEST(LoadConfiguration, SwitchValuesAreReadByTheirBytes) {
  struct Case {
    const char* line;
    // A plain function pointer is enough, since none of the lambdas captures anything.
    bool (*check)(const Settings&);
  };
  // A switch is on when the second byte of its value is "N". In "MOUSE= ON" the value is "ON", so
  // it is on; in "MOUSE=ON" the skip of two bytes leaves only "N", with nothing in second place,
  // so it is off. Numbers are read up to the first byte that is no digit: "45x" gives 45 and "abc"
  // gives 0.
  const Case cases[] = {
      // The switch test looks for a capital "N".
      {"MOUSE    = on\n", [](const Settings& s) { return !s.mouse; }},
      {"MOUSE    = ON\n", [](const Settings& s) { return s.mouse; }},
      {"RETRACT  = OFF\n", [](const Settings& s) { return s.retract == 0; }},
      {"RETRACT  = ON\n", [](const Settings& s) { return s.retract == 1; }},
      {"RETRACT  = END\n", [](const Settings& s) { return s.retract == 2; }},
      {"TM_SECON = ON\n", [](const Settings& s) { return s.clock_seconds; }},
      {"TM_SECON = OFF\n", [](const Settings& s) { return !s.clock_seconds; }},
      {"CRT_SHUT = 300\n", [](const Settings& s) { return s.saver_delay == 300; }},
      {"CRT_SHUT = OFF\n", [](const Settings& s) { return s.saver_delay == 0; }},
      {"CRT_SHUT = abc\n", [](const Settings& s) { return s.saver_delay == 0; }},
      {"FIRST_B  = 45x\n", [](const Settings& s) { return s.advance_alarm == 45; }},
      {"CRT_DISP = PRG_B\n", [](const Settings& s) { return s.saver_kind == 3; }},
      {"CRT_DISP = IN\n", [](const Settings& s) { return s.saver_kind == 1; }},
      {"EJ_DISP  = EJEJJE\n",
       [](const Settings& s) {
         // Each letter stands for one flag in turn, E for true and J for false.
         return s.english == std::array<bool, 6>{true, false, true, false, false, true};
       }},
      {"SCH_OLD  = M\n", [](const Settings& s) { return !s.old_schedule_by_day; }},
      {"TM_12/24 = 24\n", [](const Settings& s) { return !s.clock_12h; }},
      {"FUNC5/10 = 10\n", [](const Settings& s) { return s.fkeys_ten; }},
      {"CD_BACK  = OFF\n", [](const Settings& s) { return !s.cd_back; }},
      {"ST_FEP   = 4\n", [](const Settings& s) { return s.default_fep_mode == 4; }},
      {"W_CHANGE = ON\n", [](const Settings& s) { return s.swap_schedule_windows; }},
      {"P_WORD   = 12345678\n", [](const Settings& s) { return s.password == "1234567"; }},
      // The value starts two bytes after the first "=", wherever it is.
      {"MOUSE=ON\n", [](const Settings& s) { return !s.mouse; }},
      {"MOUSE= ON\n", [](const Settings& s) { return s.mouse; }},
      {"MOUSE    ON\n", [](const Settings& s) { return !s.mouse; }},
  };
  for (const Case& c : cases) {
    // A new model for each case, so that a value set by one line cannot carry over to the next.
    DataDir d;
    d.write("KV_DATA.DAT", std::string("*** Switch ***\n") + c.line + "\n");
    ASSERT_TRUE(load_configuration(d.ctx));
    EXPECT_TRUE(c.check(d.ctx.model.settings)) << c.line;
  }
}

TEST(LoadConfiguration, FunctionKeyLabelsFollowTitleLengthAndKeyDigit) {
  DataDir d;
  d.write("KV_DATA.DAT",
          "*** Function_Key ***\n"
          "[ 1]abc\n/a\n"
          "[ 2]abcdef\n/b\n"
          "[ 3]abcdefghij\n/c\n"
          "[ 4]vim -?\n/vim\n"
          "[ 5]no bracket end\n/e\n"  // the "]" that ends the number is there; the title is the rest
          "[ 6\n/f\n"                 // no "]": the title is empty
          "[ 7]abcd\n/g\n[ 8]\n/\n[ 9]\n/\n[10]ten\n/x\n"
          "[11]\n/\n[12]\n/\n[13]\n/\n[14]\n/\n[15]\n/\n[16]\n/\n[17]\n/\n[18]\n/\n[19]\n/\n"
          "[20]twenty\n/y\n\n");
  ASSERT_TRUE(load_configuration(d.ctx));
  const MenuData& m = d.ctx.model;
  // After the digit and dot, a title of up to three bytes gets a blank in front; a longer one
  // follows directly. Either way the label is filled to eight bytes: "1." + " " + "abc" + two
  // blanks.
  EXPECT_STREQ(m.function_key(1).label.c_str(), "1. abc  ");
  EXPECT_STREQ(m.function_key(2).label.c_str(), "2.abcdef");
  // Six bytes are left for the title after the digit and dot, so "ghij" is lost.
  EXPECT_STREQ(m.function_key(3).label.c_str(), "3.abcdef");
  // The marker goes into the flags and is taken off the title together with the blank before it.
  EXPECT_STREQ(m.function_key(4).label.c_str(), "4. vim  ");
  EXPECT_TRUE(m.function_key(4).flags.ask_options);
  EXPECT_STREQ(m.function_key(6).label.c_str(), "6.      ");
  // A title line without its bracket does not disturb the order of the lines: the next one is
  // still the command of this key.
  EXPECT_STREQ(m.function_key(6).command.c_str(), "f");
  EXPECT_STREQ(m.function_key(7).label.c_str(), "7.abcd  ");
  EXPECT_STREQ(m.function_key(10).label.c_str(), "0. ten  ");
  EXPECT_STREQ(m.function_key(20).label.c_str(), "0.twenty");
  EXPECT_STREQ(m.function_key(20).command.c_str(), "y");
  // Written back, the titles come out unchanged.
  save_configuration(d.ctx);
  std::string out = d.read("KV_DATA.DAT");
  // Only the label is kept in the model, so key 3 is written with the six bytes that survived the
  // load, while its flag on key 4 is written out again as "-?".
  EXPECT_NE(out.find("[ 1]abc\n/a\n[ 2]abcdef\n/b\n[ 3]abcdef\n/c\n[ 4]vim -?\n/vim\n"), std::string::npos);
  EXPECT_NE(out.find("[10]ten\n/x\n"), std::string::npos);
}

TEST(LoadConfiguration, PageEntriesAreCutAndMarked) {
  DataDir d;
  d.write(
      "KV_DATA.DAT",
      "*** Page_2 ***\n"
      "(A page title that is too long\n"
      "[1]abcdefghijklmnopqrstuvwxy\n/one\n"
      "[2]edit -@ notes\n/two\n"
      // Eleven kanji and a half: the cut at 22 bytes falls after the lead byte of the twelfth.
      "[3]\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1\x82\xb3\x82\xa0\n"
      "{\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1\x82\xb3\x82\xa0"
      "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\n"
      "<A:\\dir\n/three\n"
      "junk\n"
      "[5]five -%7\n/five\n"
      "\n");
  ASSERT_TRUE(load_configuration(d.ctx));
  const MenuPage& p = d.ctx.model.page(2);
  // A page title is cut at 15 bytes.
  EXPECT_STREQ(p.title.c_str(), "A page title th");
  // The count is the number of slots used, the junk line included, not the number of proper
  // entries.
  EXPECT_EQ(p.entry_count, 5);
  // At most 22 bytes of the text are kept, and the 23rd is a blank.
  EXPECT_STREQ(p.entry(1).title.c_str(), "abcdefghijklmnopqrstuv ");
  // "-@" inside the text sets the pause flag and costs the title three bytes at its end.
  EXPECT_TRUE(p.entry(2).flags.pause);
  // The line has 13 bytes of title; less three that makes ten, "edit -@ no". The marker itself
  // stays in the text because it does not stand at the end.
  EXPECT_STREQ(p.entry(2).title.c_str(), padded("edit -@ no", 23).c_str());
  ASSERT_EQ(p.entry(3).title.size(), 23u);
  // Bytes 20 and 21 are the eleventh two-byte character, still whole, and the padding blank
  // follows it.
  EXPECT_EQ(static_cast<unsigned char>(p.entry(3).title[20]), 0x82);
  EXPECT_EQ(static_cast<unsigned char>(p.entry(3).title[21]), 0xb3);
  EXPECT_EQ(p.entry(3).title[22], ' ');
  // The comment in the file has 17 two-byte characters, 34 bytes; the cut at 32 leaves 16 whole
  // ones.
  EXPECT_EQ(p.entry(3).comment.size(), 32u);
  EXPECT_STREQ(p.entry(3).directory.c_str(), "A:\\dir");
  EXPECT_STREQ(p.entry(3).command.c_str(), "three");
  EXPECT_EQ(p.entry(4).command.size(), 0u);  // the junk line used up slot 4
  EXPECT_EQ(p.entry(5).flags.fep_mode, 7);
  // At the end of the title the marker and the blank before it go altogether, unlike in entry 2.
  EXPECT_STREQ(p.entry(5).title.c_str(), padded("five", 23).c_str());
  // A page whose section is missing stays empty.
  EXPECT_EQ(d.ctx.model.page(1).entry_count, 0);
  EXPECT_TRUE(d.ctx.model.page(1).title.empty());
}

TEST(LoadConfiguration, AGroupWithoutCommandLineLosesTheLineAfterIt) {
  DataDir d;
  d.write("KV_DATA.DAT",
          "*** Page_1 ***\n"
          "[1]first\n<A:\\x\n"
          "[2]second\n/two\n"
          "[3]third\n/three\n\n");
  ASSERT_TRUE(load_configuration(d.ctx));
  const MenuPage& p = d.ctx.model.page(1);
  // Three slots, but not the three groups of the file: "[1]first", "/two" and "[3]third" each
  // opened one.
  EXPECT_EQ(p.entry_count, 3);
  EXPECT_STREQ(p.entry(1).directory.c_str(), "A:\\x");
  EXPECT_TRUE(p.entry(1).command.empty());
  // "[2]second" was taken as the tail line of entry 1; "/two" then used up slot 2.
  EXPECT_STREQ(p.entry(2).title.c_str(), "");
  EXPECT_STREQ(p.entry(3).title.c_str(), padded("third", 23).c_str());
}

// The order is Switch, Function_Key, the pages, COMMAND. Once a later section has been met, the
// header of an earlier one is no longer recognised and its lines are skipped.
TEST(LoadConfiguration, SectionsAreHonouredOnlyInTheirOrder) {
  DataDir d;
  d.write("KV_DATA.DAT",
          "*** Function_Key ***\n[ 1]one\n/1\n\n"
          "*** Switch ***\nMOUSE    = ON\n\n"  // too late: skipped
          "*** Page_1 ***\n(First\n\n"
          "*** Function_Key ***\n[ 2]two\n/2\n\n"  // too late: skipped
          "*** COMMAND ***\n[3]third\n\n"
          "*** Page_2 ***\n(Second\n\n");  // after COMMAND: skipped
  ASSERT_TRUE(load_configuration(d.ctx));
  const MenuData& m = d.ctx.model;
  EXPECT_FALSE(m.settings.mouse);
  EXPECT_STREQ(m.function_key(1).label.c_str(), "1. one  ");
  EXPECT_TRUE(m.function_key(2).label.empty());
  EXPECT_STREQ(m.page(1).title.c_str(), "First");
  EXPECT_TRUE(m.page(2).title.empty());
  // The number inside the brackets is not read: the first line fills slot 1.
  EXPECT_STREQ(m.command(1).c_str(), "third");
  // The line marked "[3]" went into slot 1, so slot 3 stays empty.
  EXPECT_TRUE(m.command(3).empty());
}

// The pages 15 and without a number are dropped, but their headers still move the reader on to the
// pages. The Function_Key section therefore comes too late, while Page_3 after it is read as
// usual.
TEST(LoadConfiguration, PageNumberOutsideTheRangeShutsOutLaterFunctionKeys) {
  DataDir d;
  d.write("KV_DATA.DAT",
          "*** Page_15 ***\n(Nowhere\n[1]x\n/x\n\n"
          "*** Page_ ***\n(No number\n\n"
          "*** Function_Key ***\n[ 1]one\n/1\n\n"
          "*** Page_3 ***\n(Three\n\n");
  ASSERT_TRUE(load_configuration(d.ctx));
  for (int p = 1; p <= 14; ++p)
    if (p != 3) {
      EXPECT_TRUE(d.ctx.model.page(p).title.empty()) << p;
    }
  EXPECT_STREQ(d.ctx.model.page(3).title.c_str(), "Three");
  EXPECT_TRUE(d.ctx.model.function_key(1).label.empty());
}

TEST(LoadConfiguration, CommandHeaderRightAfterNineEntriesStillStartsItsSection) {
  DataDir d;
  std::string f = "*** Page_1 ***\n(Full\n";
  // Nine entries fill the page, so reading it ends at the limit instead of at a blank line. The
  // line after them must not be used up in finding that out, or the COMMAND header would be lost.
  for (int e = 1; e <= 9; ++e) f += "[" + std::to_string(e) + "]e" + std::to_string(e) + "\n/c\n";
  f += "*** COMMAND ***\n[1]kept\n\n";
  d.write("KV_DATA.DAT", f);
  ASSERT_TRUE(load_configuration(d.ctx));
  EXPECT_EQ(d.ctx.model.page(1).entry_count, 9);
  EXPECT_STREQ(d.ctx.model.command(1).c_str(), "kept");
}

TEST(LoadConfiguration, CarriageReturnsAndLongLinesAreHandled) {
  DataDir d;
  std::string long_command(100, 'x');
  // CR LF must count as one line end; a carriage return left on its own line would keep the blank
  // line from ending the section.
  d.write("KV_DATA.DAT", "*** Switch ***\r\nMOUSE    = ON\r\nCRT_PRG  = " + std::string(60, 'p') +
                             "\r\n\r\n"
                             "*** Page_1 ***\r\n(Title\r\n[1]entry\r\n/" +
                             long_command + "\r\n\r\n");
  ASSERT_TRUE(load_configuration(d.ctx));
  EXPECT_TRUE(d.ctx.model.settings.mouse);
  // The value is cut from 60 bytes to 37, and the section goes on normally: the page after it is
  // still found.
  EXPECT_EQ(d.ctx.model.settings.saver_command.size(), 37u);
  EXPECT_STREQ(d.ctx.model.page(1).title.c_str(), "Title");
  EXPECT_EQ(d.ctx.model.page(1).entry(1).command.size(), 38u);
  // The remainder of the long "/" line is read as the next line and uses up slot 2.
  EXPECT_EQ(d.ctx.model.page(1).entry_count, 2);

  // A stray carriage return at the end of a text is not written before the line feed, where
  // it would read as part of the line end.
  d.write("KV_DATA.DAT", "*** Page_1 ***\n(T\r\r\n\n");
  ASSERT_TRUE(load_configuration(d.ctx));
  // Only one carriage return belongs to the line end; the first of the two stays in the title.
  EXPECT_STREQ(d.ctx.model.page(1).title.c_str(), "T\r");
  save_configuration(d.ctx);
  EXPECT_NE(d.read("KV_DATA.DAT").find("*** Page_1 ***\n(T\n"), std::string::npos);
}

TEST(LoadConfiguration, EveryCutOfAFullFileAndBinaryBytesReadWithoutHarm) {
  DataDir full;
  // Two-byte text in a title, a comment, a label and a command, so that the cuts below can also
  // fall inside a character or a marker line.
  full.ctx.model.page(1).entry_count = 1;
  full.ctx.model.page(1).entry(1).title = "\x82\xa0\x82\xa2\x82\xa4";
  full.ctx.model.page(1).entry(1).comment = "\x8a\xbf\x8e\x9a";
  full.ctx.model.function_key(3).label = "3.\x82\xa0\x82\xa2\x82\xa4";
  full.ctx.model.command(1) = "\x8a\xbf\x8e\x9a";
  save_configuration(full.ctx);
  std::string text = full.read("KV_DATA.DAT");
  DataDir d;
  // Steps of seven bytes, starting from the empty file, put the end of the file at many different
  // places in its lines.
  for (std::size_t cut = 0; cut <= text.size(); cut += 7) {
    d.write("KV_DATA.DAT", text.substr(0, cut));
    MenuData fresh;
    // The model is reset before each load, as a load leaves whatever the shortened file does not
    // mention.
    d.ctx.model = fresh;
    // A cut file is not an error: the load reports only that the file was there, even when it is
    // empty.
    ASSERT_TRUE(load_configuration(d.ctx));
    EXPECT_LE(d.ctx.model.page(1).entry_count, 9);
  }
  std::string binary;
  // 73 is odd, so each run of 256 steps yields every byte value once. The 2048 bytes thus hold
  // zeros, line feeds, carriage returns and lead bytes without their second byte, each eight
  // times.
  for (int i = 0; i < 2048; ++i) binary += static_cast<char>((i * 73 + 11) & 0xff);
  d.write("KV_DATA.DAT", "*** Page_1 ***\n[1]\0\0x\n" + binary);
  EXPECT_TRUE(load_configuration(d.ctx));
}

// A drive table that maps no drive onto the data directory: its DOS form is empty, and the
// bare names the data files are opened by are files of the configuration's host directory,
// not of the DOS current directory. Every other path still goes through the drives.
TEST(DataFileHostPath, BareNamesStayInTheDataDirectoryWhenNoDriveReachesIt) {
  DataDir d;
  const std::filesystem::path data = d.path("data"), work = d.path("work");
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(work / "MEMO");
  d.write("data/kv_fep.dat", "x\n");
  // Drive A: is the work directory, which does not contain data, so no DOS path can name the data
  // directory.
  d.machine.dos.drives = {{work.string(), ""}};
  d.machine.dos.current_drive = 0;
  // The empty DOS form is what makes bare names resolve against data_host_directory instead.
  d.ctx.process.data_directory.clear();
  d.ctx.process.data_host_directory = data.string();
  // A bare name without a file keeps its spelling in the data directory. A drive letter, a leading
  // backslash or a directory part makes the name an ordinary DOS path, which ends up under work.
  struct Case {
    const char* dos_path;
    std::filesystem::path host_path;
  } cases[] = {
      {"KV_FEP.DAT", data / "kv_fep.dat"},  // letter case ignored, as on a drive
      {"KV_SCHED.DAT", data / "KV_SCHED.DAT"},   {"A:\\KV_SCHED.DAT", work / "KV_SCHED.DAT"},
      {"\\KV_SCHED.DAT", work / "KV_SCHED.DAT"}, {"MEMO\\KV_MEMO1.DAT", work / "MEMO" / "KV_MEMO1.DAT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(data_file_host_path(d.ctx, c.dos_path), c.host_path.string()) << c.dos_path;

  // Reads and writes follow, and a save copies to a mirror on a drive from there.
  d.write("data/KV_DATA.DAT", "*** Switch ***\nDAT_PATH = A:\\MEMO\n\n");
  ASSERT_TRUE(load_configuration(d.ctx));
  save_configuration(d.ctx);
  // The save opens the configuration by its bare name, so no copy may appear in the current
  // directory of drive A:.
  EXPECT_FALSE(std::filesystem::exists(work / "KV_DATA.DAT"));
  // The mirror path has a drive letter and so is found through the drives, while its source lies
  // outside them.
  EXPECT_EQ(d.read("work/MEMO/KV_DATA.DAT"), d.read("data/KV_DATA.DAT"));
  // The mirror directory is saved in its DOS form, not as the host path it was resolved to.
  EXPECT_NE(d.read("data/KV_DATA.DAT").find("DAT_PATH = A:\\MEMO\n"), std::string::npos);

  // A drive that does reach the data directory keeps the DOS form: a bare name is then a file of
  // the DOS current directory, as before.
  d.machine.dos.drives = {{d.dir.string(), "work"}};
  // data_host_directory is still set at this point; a DOS form that is not empty takes precedence
  // over it.
  d.ctx.process.data_directory = "A:\\data\\";
  // A: now stands for the whole scratch directory with "work" as its current directory, so the
  // bare name resolves there and not in data.
  EXPECT_EQ(data_file_host_path(d.ctx, "KV_SCHED.DAT"), (work / "KV_SCHED.DAT").string());
  EXPECT_EQ(data_file_host_path(d.ctx, "A:\\data\\KV_FEP.DAT"), (data / "kv_fep.dat").string());
}
