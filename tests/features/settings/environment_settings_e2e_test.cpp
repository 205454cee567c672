// The environment settings editor in the real program, run headless on a copy of
// tests/fixtures/settings/env: five-key labels, CRT_SHUT of 45 seconds (not one of the listed
// times), EJ_DISP EJJEEJ, a password, and two FEP modes in KV_FEP.DAT. Every stored change is
// checked against the whole rewritten configuration file, byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixture = fs::path(KORVEX_SOURCE_DIR) / "tests/fixtures/settings/env";

using Lines = std::vector<std::pair<std::string, std::string>>;

// The fixture's configuration with whole setting lines replaced.
std::string configuration_with(const Lines& lines) {
  std::string config = read_file(kFixture / "KV_DATA.DAT");
  for (const auto& [from, to] : lines) {
    const std::size_t at = config.find(from + "\n");
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) config.replace(at, from.size(), to);
  }
  return config;
}

struct Outcome {
  int exit_code = -1;
  std::string text;    // the final screen as UTF-8
  std::string config;  // KV_DATA.DAT after the run
  bool launch_batch = false;

  // The dump text of an absolute row.
  std::string row(int r) const { return text_row(text, r); }
};

// Runs the program on a copy of the fixture whose configuration starts as `before`; with
// launch_batch a KV_EXE.BAT is left in the directory, as a previous launch leaves it.
Outcome run_program(const std::string& keys, const Lines& before = {}, bool launch_batch = false) {
  const TempDir temp("korvex-env-");
  const fs::path& dir = temp.path;
  temp.copy_from(kFixture);
  write_file(dir / "KV_DATA.DAT", configuration_with(before));
  if (launch_batch) write_file(dir / "KV_EXE.BAT", "ECHO OFF\n");
  const HeadlessResult run = HeadlessRun(dir)
                                 .inherit_path()
                                 .clock("2026-12-20 10:00:00")
                                 .keys(keys)
                                 .dump_text(dir / "screen.txt")
                                 .configuration()
                                 .run();
  return Outcome{run.exit_code, run.text, run.config, fs::exists(dir / "KV_EXE.BAT")};
}

struct StoreCase {
  const char* what;
  const char* keys;
  Lines before;  // setting lines of the file before the run
  Lines after;   // the lines that must differ afterwards; everything else is written as read
};

TEST(EnvironmentSettings, ReturnStoresThePageAndRewritesTheConfiguration) {
  const std::vector<StoreCase> cases = {
      {"ON/OFF switch SIGNAL", "E {ENTER}", {}, {{"SIGNAL   = OFF", "SIGNAL   = ON"}}},
      {"switch F_BELT, two steps away", "E{DOWN}{RIGHT} {ENTER}", {}, {{"F_BELT   = ON", "F_BELT   = OFF"}}},
      {"switch on page 2", "R{DOWN} {ENTER}", {}, {{"TM_SECON = ON", "TM_SECON = OFF"}}},
      {"any time stepped to 1 minute",
       "E{DOWN}{DOWN}{DOWN}  {ENTER}",
       {},
       {{"CRT_SHUT = 45", "CRT_SHUT = 60"}}},
      {"any time stepped back to OFF",
       "E{DOWN}{DOWN}{DOWN} {ENTER}",
       {},
       {{"CRT_SHUT = 45", "CRT_SHUT = OFF"}}},
      {"eight time steps come back to any time", "E{DOWN}{DOWN}{DOWN}        {ENTER}", {}, {}},
      {"listed time: seven choices wrap",
       "E{DOWN}{DOWN}{DOWN}        {ENTER}",
       {{"CRT_SHUT = 45", "CRT_SHUT = 600"}},
       {{"CRT_SHUT = 45", "CRT_SHUT = 1200"}}},
      {"number with OFF on page 2",
       "R{RIGHT}{RIGHT}{DOWN}{DOWN}  {ENTER}",
       {},
       {{"FIRST_B  = OFF", "FIRST_B  = 180"}}},
      {"saver kind and head parking",
       "E{DOWN}{DOWN}{DOWN}{RIGHT}   {RIGHT}  {ENTER}",
       {},
       {{"CRT_DISP = OFF", "CRT_DISP = PRG_B"}, {"RETRACT  = OFF", "RETRACT  = END"}}},
      {"window choices",
       "E{DOWN}{DOWN} {RIGHT} {RIGHT} {ENTER}",
       {},
       {{"WINDOW_1 = S", "WINDOW_1 = C"},
        {"WINDOW_2 = S", "WINDOW_2 = H"},
        {"WINDOW_3 = M", "WINDOW_3 = I"}}},
      {"text value CRT_PRG",
       "E{DOWN}{DOWN}{DOWN}{DOWN}/usr/bin/saver -x{ENTER}",
       {},
       {{"CRT_PRG  = ", "CRT_PRG  = /usr/bin/saver -x"}}},
      {"text value edited in place",
       "R{DOWN}{DOWN}{BS}{BS}{BS}TXT{ENTER}",
       {{"K_FILE   = ", "K_FILE   = NOTES.DAT"}},
       {{"K_FILE   = ", "K_FILE   = NOTES.TXT"}}},
      {"program reference of three characters",
       "R{DOWN}{DOWN}{DOWN}1-3{ENTER}",
       {},
       {{"ST_EXE   = ", "ST_EXE   = [1-3]"}}},
      {"program reference of one letter",
       "R{DOWN}{DOWN}{DOWN}A{ENTER}",
       {},
       {{"ST_EXE   = ", "ST_EXE   = [A  ]"}}},
      {"cleared program reference",
       "R{DOWN}{DOWN}{DOWN}{BS}{BS}{BS}{ENTER}",
       {{"ST_EXE   = ", "ST_EXE   = [1-2]"}},
       {{"ST_EXE   = ", "ST_EXE   = "}}},
      {"ST_EXE at the right end while FEP is OFF",
       "R{RIGHT}{RIGHT}{DOWN}{DOWN}{DOWN}X{ENTER}",
       {},
       {{"ST_EXE   = ", "ST_EXE   = [X  ]"}}},
      {"standard FEP mode while FEP is ON",
       "R{RIGHT}{RIGHT}{DOWN}{DOWN}{DOWN}  {ENTER}",
       {{"FEP      = OFF", "FEP      = ON"}},
       {{"FEP      = OFF", "FEP      = ON"}, {"ST_FEP   = OFF", "ST_FEP   = 2"}}},
      {"FEP modes wrap to OFF",
       "R{RIGHT}{RIGHT}{DOWN}{DOWN}{DOWN}   {ENTER}",
       {{"FEP      = OFF", "FEP      = ON"}},
       {{"FEP      = OFF", "FEP      = ON"}}},
      {"WEEK_COL on reloads colours and lists",
       "R{DOWN}{RIGHT} {ENTER}",
       {},
       {{"WEEK_COL = OFF", "WEEK_COL = ON"}}},
      {"MOUSE off releases the pointer",
       "E{DOWN} {ENTER}",
       {{"MOUSE    = OFF", "MOUSE    = ON"}},
       {{"MOUSE    = OFF", "MOUSE    = OFF"}}},
      {"TAB once", "E{TAB}{ENTER}", {}, {{"W_CHANGE = OFF", "W_CHANGE = ON"}}},
      {"TAB twice", "E{TAB}{TAB}{ENTER}", {}, {}},
      {"the cursor stays inside the grid",
       "E{UP}{LEFT}{LEFT} {ENTER}",
       {},
       {{"SIGNAL   = OFF", "SIGNAL   = ON"}}},
  };
  for (const StoreCase& c : cases) {
    Lines after = c.before;
    for (const auto& line : c.after) {
      bool replaced = false;
      for (auto& b : after)
        if (b.first == line.first) b.second = line.second, replaced = true;
      if (!replaced) after.push_back(line);
    }
    const Outcome r = run_program(c.keys, c.before);
    EXPECT_EQ(r.exit_code, 3) << c.what;
    EXPECT_EQ(r.config, configuration_with(after)) << c.what << " (keys " << c.keys << ")";
  }
}

TEST(EnvironmentSettings, EscapeOrARightClickLeavesTheFileUntouched) {
  const std::string original = read_file(kFixture / "KV_DATA.DAT");
  for (const char* keys : {"E {DOWN}  {DOWN}{DOWN}{DOWN}/bin/x{ESC}", "R{DOWN}{DOWN}{DOWN}1-3{ESC}",
                           "E{TAB}{ESC}", "R{DOWN}{RIGHT} {ESC}"}) {
    const Outcome r = run_program(keys);
    EXPECT_EQ(r.exit_code, 3) << keys;
    EXPECT_EQ(r.config, original) << keys;
  }
  // After ESC the settings in memory are the old ones too: a later RETURN stores only its own change.
  EXPECT_EQ(run_program("E {ESC}E{DOWN} {ENTER}").config,
            configuration_with({{"MOUSE    = OFF", "MOUSE    = ON"}}));

  const Lines mouse_on = {{"MOUSE    = OFF", "MOUSE    = ON"}};
  EXPECT_EQ(run_program("E{CLICK 230 88}{RCLICK 300 120}", mouse_on).config, configuration_with(mouse_on));
}

TEST(EnvironmentSettings, ClicksChangeTheValueUnderThePointerAndTheTitleStores) {
  const Lines mouse_on = {{"MOUSE    = OFF", "MOUSE    = ON"}};
  // SIGNAL (grid cell 0), then the title row.
  EXPECT_EQ(run_program("E{CLICK 230 88}{CLICK 300 56}", mouse_on).config,
            configuration_with({mouse_on[0], {"SIGNAL   = OFF", "SIGNAL   = ON"}}));
  // RETRACT (row of the time settings, third place), twice, and the TAB hint.
  EXPECT_EQ(run_program("E{CLICK 480 184}{CLICK 480 184}{CLICK 380 168}{CLICK 300 56}", mouse_on).config,
            configuration_with(
                {mouse_on[0], {"RETRACT  = OFF", "RETRACT  = END"}, {"W_CHANGE = OFF", "W_CHANGE = ON"}}));
}

TEST(EnvironmentSettings, SwitchingResumeOffDeletesTheLaunchBatchAtOnce) {
  const Lines resume_on = {{"RESUME   = OFF", "RESUME   = ON"}};
  const Outcome stored = run_program("R{DOWN}{RIGHT}{RIGHT} {ENTER}", resume_on, true);
  EXPECT_FALSE(stored.launch_batch);
  EXPECT_EQ(stored.config, configuration_with({}));
  EXPECT_TRUE(run_program("R{DOWN}{RIGHT}{RIGHT} {ESC}", resume_on, true).launch_batch);
  // A change elsewhere on the page keeps it.
  EXPECT_TRUE(run_program("R {ENTER}", resume_on, true).launch_batch);
}

TEST(EnvironmentSettings, PagesShowTheSettingsOfTheFile) {
  // Window columns are absolute columns 13 + c, rows 3 + r.
  const Outcome page1 = run_program("E");
  EXPECT_NE(page1.row(4).find("環境データ設定_１"), std::string::npos);
  EXPECT_NE(page1.row(12).find("焼付防止  任意  (表示)  ＯＦＦ "), std::string::npos) << page1.row(12);
  EXPECT_NE(page1.row(10).find("(1) 今日の予定  (2) 明日の予定"), std::string::npos) << page1.row(10);
  // With W_CHANGE set while editing, the first labels of the two window lists change places.
  const Outcome swapped = run_program("E{TAB}");
  EXPECT_NE(swapped.row(10).find("(1) 明日の予定  (2) 今日の予定"), std::string::npos) << swapped.row(10);

  const Outcome page2 = run_program("R");
  EXPECT_NE(page2.row(4).find("環境データ設定_２"), std::string::npos);
  EXPECT_EQ(page2.row(12).find("標準_ＦＥＰ"), std::string::npos) << "FEP is OFF";
  const Outcome fep =
      run_program("R{RIGHT}{RIGHT}{DOWN}{DOWN}{DOWN} ", {{"FEP      = OFF", "FEP      = ON"}});
  EXPECT_NE(fep.row(12).find("標準_ＦＥＰ ATOK"), std::string::npos) << fep.row(12);
  const Outcome reference = run_program("R", {{"ST_EXE   = ", "ST_EXE   = [1-2]"}});
  EXPECT_NE(reference.row(12).find("[1-2]"), std::string::npos) << reference.row(12);

  // The password is on neither page.
  for (const Outcome* r : {&page1, &page2, &fep}) EXPECT_EQ(r->text.find("hidden7"), std::string::npos);
}

TEST(EnvironmentSettings, ClosingGivesTheMenuBack) {
  const Outcome menu = run_program("");
  for (const char* keys : {"E{ESC}", "R{ESC}", "E{ENTER}", "R{DOWN} {ENTER}"})
    EXPECT_EQ(run_program(keys).text, menu.text) << keys;
}

}  // namespace
