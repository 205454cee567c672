// Whole screens of the real program, run headless on a fixture data directory with a fixed clock.
//
// Two data directories under tests/fixtures/shell: data/ (five-key labels, END_MENU ON, page 1 of
// nine entries with comments, page 12 titled but empty) and pages/ (ten-key labels with an empty
// and a long label, END_MENU OFF, pages 1, 3, 12 and 14 with entries, page 14 of nine entries
// followed directly by the COMMAND header, an entry and function keys that are page macros).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/golden.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(KORVEX_SOURCE_DIR) / "tests/fixtures/shell";

struct Outcome {
  int exit_code = -1;
  std::string text;           // --dump-text
  std::string cells;          // --dump-cells
  std::string config;         // KV_DATA.DAT as the run left it
  bool launch_batch = false;  // KV_EXE.BAT exists after the run

  // "CCCC:AA" of the cell at (column, row), 1-based.
  std::string cell(int column, int row) const {
    const std::string line = text_row(cells, row);
    const std::size_t at = static_cast<std::size_t>(column - 1) * 8;
    return at + 7 <= line.size() ? line.substr(at, 7) : std::string("?");
  }
  std::string attribute(int column, int row) const { return cell(column, row).substr(5); }
  // The line of the text dump for a row, 1-based.
  std::string row(int r) const { return text_row(text, r); }
};

// Runs the program on a copy of the fixture data directory with the keys; the configuration
// file is named on the command line, as the restart line of the launch batch does. A setting
// line may be replaced in the copy first.
Outcome run_program(const std::string& fixture, const std::string& keys, const std::string& setting_line = "",
                    const std::string& replacement = "") {
  const TempDir temp("korvex-shell-");
  const fs::path& dir = temp.path;
  temp.copy_from(kFixtures / fixture);
  if (!setting_line.empty()) {
    std::string config = read_file(dir / "KV_DATA.DAT");
    const std::size_t at = config.find(setting_line);
    EXPECT_NE(at, std::string::npos) << setting_line;
    if (at != std::string::npos) config.replace(at, setting_line.size(), replacement);
    std::ofstream(dir / "KV_DATA.DAT", std::ios::binary) << config;
  }
  const HeadlessResult run = HeadlessRun(dir)
                                 .inherit_path()
                                 .clock("2026-12-20 10:00:00")
                                 .keys(keys)
                                 .dump_text(dir / "screen.txt")
                                 .dump_cells(dir / "screen.cells")
                                 .configuration()
                                 .run();
  return Outcome{run.exit_code, run.text, run.cells, run.config, fs::exists(dir / "KV_EXE.BAT")};
}

// Compares a text screen with tests/fixtures/shell/NAME.txt; a mismatch leaves NAME.actual.txt
// under the build directory (golden_actual_directory).
void expect_golden(const std::string& name, const std::string& actual, const std::string& how = "") {
  expect_matches_golden(kFixtures / (name + ".txt"), "shell/" + name + ".actual.txt", actual,
                        "screen " + name + how);
}

Outcome expect_screen(const std::string& name, const std::string& fixture, const std::string& keys) {
  Outcome r = run_program(fixture, keys);
  EXPECT_EQ(r.exit_code, 3) << "the program should still wait for keys after " << keys;
  expect_golden(name, r.text, " (keys " + keys + ")");
  return r;
}

// Attribute bytes: colour in bits 5-7, reverse in bit 2, bit 0 shows the cell. With the default
// colours the entries and labels are white (E1), the page title cyan-on-blue role 7 (A1), the
// version text role 6 (81); the selection bar is the entry colour reversed (E5).
constexpr const char* kEntry = "E1";
constexpr const char* kBar = "E5";
constexpr const char* kTitle = "A1";
constexpr const char* kVersion = "81";

// The selection bar spans columns 15 to 44 of the entry's row; the cells either side are not in it.
void expect_bar_on_row(const Outcome& r, int row) {
  for (int c = 15; c <= 44; ++c) EXPECT_EQ(r.attribute(c, row), kBar) << "column " << c << " row " << row;
  EXPECT_NE(r.attribute(14, row), kBar) << "row " << row;
  EXPECT_NE(r.attribute(45, row), kBar) << "row " << row;
}

void expect_no_bar(const Outcome& r) {
  for (int row = 3; row <= 21; ++row)
    for (int c = 15; c <= 46; ++c) EXPECT_NE(r.attribute(c, row), kBar) << "column " << c << " row " << row;
}

TEST(MenuScreen, APageOfNineEntriesWithComments) {
  Outcome r = expect_screen("nine_entries", "data", "{WAIT 1}");
  expect_bar_on_row(r, 4);
  EXPECT_EQ(r.attribute(22, 6), kEntry);  // entry 2 drawn normally
  for (int c = 19; c <= 33; ++c) EXPECT_EQ(r.attribute(c, 2), kTitle) << "title cell " << c;
  EXPECT_EQ(r.cell(37, 2), "0031:" + std::string(kTitle));  // the page number "1"
  EXPECT_EQ(r.attribute(4, 24), kEntry);
  EXPECT_EQ(r.cell(62, 24), "004B:" + std::string(kVersion));  // "K" of the version text
}

TEST(MenuScreen, TenLabelsShowFromTheirThirdByteWithoutTheVersionText) {
  // Slot 2 "LongLabel" shows five cells, slot 3 "Mem" keeps its blank, slot 4 is empty.
  Outcome r = expect_screen("ten_labels", "pages", "{WAIT 1}");
  expect_bar_on_row(r, 4);
  EXPECT_EQ(r.cell(5, 24), "0050:" + std::string(kEntry));   // "P" of Page3
  EXPECT_EQ(r.cell(10, 24), "0020:" + std::string(kEntry));  // the sixth cell blanked
  EXPECT_EQ(r.cell(16, 24), "004C:" + std::string(kEntry));  // "L", byte 7 of "2.LongLa"
  EXPECT_EQ(r.cell(17, 24), "0020:" + std::string(kEntry));  // byte 8 blanked
}

TEST(MenuScreen, TenLabelsFollowShift) {
  Outcome r = expect_screen("ten_labels_shift", "pages", "{SHIFT}{WAIT 1}");
  EXPECT_EQ(r.row(24).substr(0, 11), "    Shift  ");
}

TEST(MenuScreen, FiveLabelsOfTheSecondGroup) {
  Outcome r = expect_screen("five_labels_second_group", "data", "{TAB}");
  EXPECT_EQ(r.cell(4, 24), "0036:" + std::string(kEntry));  // "6" of 6.Key6
  EXPECT_EQ(r.cell(62, 24), "004B:" + std::string(kVersion));
  // TAB again goes back to the first group.
  expect_screen("nine_entries", "data", "{TAB}{TAB}");
}

TEST(MenuScreen, PagesByRollKeysDigitsAndMacros) {
  struct Case {
    const char* golden;
    const char* keys;
  };
  // ROLL UP and ROLL DOWN step over the empty pages and wrap; the page list takes digits and
  // letters; entry 2 of page 1 is the macro =P=3, f-1 =P=3 and f-5 =P=C.
  const std::vector<Case> cases = {
      {"page_3_tools", "{ROLLUP}"},
      {"page_3_tools", "P3"},
      {"page_3_tools", "03"},
      {"page_3_tools", " 3"},
      {"page_3_tools", "0{DOWN}{DOWN}{ENTER}"},
      {"page_3_tools", "2"},
      {"page_3_tools", "{DOWN}{ENTER}"},
      {"page_3_tools", "{F1}"},
      {"page_3_tools", "{ROLLDOWN}{ROLLDOWN}{ROLLDOWN}"},
      {"page_c_twelve", "{ROLLUP}{ROLLUP}"},
      {"page_c_twelve", "0C"},
      {"page_c_twelve", "pc"},
      {"page_c_twelve", "{F5}"},
      {"page_e_nine_entries", "{ROLLDOWN}"},
      {"page_e_nine_entries", "{ROLLUP}{ROLLUP}{ROLLUP}"},
      {"page_e_nine_entries", "PE"},
      {"ten_labels", "{ROLLUP}{ROLLUP}{ROLLUP}{ROLLUP}"},
      {"ten_labels", "{ROLLDOWN}{ROLLUP}"},
      {"ten_labels", "P0"},
      {"ten_labels", "P{ESC}"},
  };
  for (const Case& c : cases) {
    Outcome r = expect_screen(c.golden, "pages", c.keys);
    expect_bar_on_row(r, 4);  // a page change always starts on entry 1
  }
}

TEST(MenuScreen, PageTwelveShowsTheLetterC) {
  Outcome r = run_program("pages", "{ROLLUP}{ROLLUP}");
  EXPECT_EQ(r.cell(37, 2), "0043:" + std::string(kTitle));
}

TEST(MenuScreen, ANineEntryPageFollowedDirectlyByTheCommandHeaderKeepsItsCommands) {
  // The execute dialog's command list shows the three stored commands of the COMMAND section.
  Outcome r = expect_screen("command_list_after_nine_entries", "pages", "{ROLLDOWN}G{UP}");
  EXPECT_EQ(r.attribute(16, 6), kBar);  // "[1]" marked
}

TEST(MenuScreen, AnEmptyPageShowsOnlyItsTitleBar) {
  // Page 2 of data/ has no entries; chosen from the page list it is drawn with clearing.
  Outcome r = expect_screen("empty_page", "data", "P2");
  expect_no_bar(r);
  EXPECT_EQ(r.cell(37, 2), "0032:" + std::string(kTitle));
}

TEST(MenuScreen, ThePageListOpensOnPZeroAndBlank) {
  for (const char* keys : {"P", "0", " ", "p"}) {
    Outcome r = expect_screen("page_list", "data", keys);
    EXPECT_EQ(r.attribute(16, 6), kBar) << keys;  // "[1]", the current page, marked
    EXPECT_EQ(r.attribute(16, 7), "E1") << keys;
    EXPECT_EQ(r.attribute(19, 4), "A1") << keys;  // the list title in role 8
  }
  // ESC closes the list and puts the menu back as it was.
  expect_screen("nine_entries", "data", "P{ESC}");
  Outcome moved = run_program("data", "P{UP}");  // up from 1 wraps to E
  EXPECT_EQ(moved.attribute(16, 19), kBar);
  EXPECT_EQ(moved.attribute(16, 6), "E1");
}

TEST(MenuScreen, EditingAPageTitleInThePageListRewritesTheConfiguration) {
  Outcome r = expect_screen("page_title_edited", "data", "P{DOWN}{TAB}Home{ENTER}");
  // Only the title line of page 2 changes; everything else is written back as it was read.
  EXPECT_EQ(r.config, read_file(kFixtures / "page_title_edited.DAT"));
  EXPECT_EQ(r.attribute(16, 7), kBar);  // "[2]" still marked
  EXPECT_EQ(r.cell(20, 7), "0048:E1");  // the new title in the list's text colour
  Outcome editing = run_program("data", "P{DOWN}{TAB}Ho");
  EXPECT_EQ(editing.cell(20, 7), "0048:A1");  // while typing, the field is in the title colour
  EXPECT_EQ(editing.cell(21, 7), "006F:A1");
  EXPECT_EQ(editing.config, read_file(kFixtures / "data/KV_DATA.DAT"));  // nothing written yet
  // RETURN then chooses the renamed page, which has no entries.
  Outcome chosen = expect_screen("empty_page_renamed", "data", "P{DOWN}{TAB}Home{ENTER}{ENTER}");
  expect_no_bar(chosen);
  // ESC in the title field leaves the file alone.
  Outcome cancelled = run_program("data", "P{DOWN}{TAB}Home{ESC}");
  EXPECT_EQ(cancelled.config, read_file(kFixtures / "data/KV_DATA.DAT"));
}

TEST(MenuScreen, QuitDialog) {
  for (const char* keys : {"{ESC}", "Q", "q"}) {
    Outcome r = expect_screen("quit_dialog", "data", keys);
    EXPECT_EQ(r.cell(28, 14), "5903:E5") << keys;  // "ＹＥＳ" preselected, reversed
    EXPECT_EQ(r.cell(38, 14), "4E03:E1") << keys;  // "ＮＯ"
    EXPECT_EQ(r.attribute(24, 10), "A1") << keys;  // the title in role 8
  }
  // With RETRACT END the heads are parked first and the dialog says so beside the buttons.
  Outcome retract = run_program("data", "Q", "RETRACT  = OFF", "RETRACT  = END");
  EXPECT_EQ(retract.cell(18, 14), "0052:A1");  // "R" of "Retract", window column 5, row 5
  EXPECT_EQ(retract.row(14).substr(17, 7), "Retract");
  EXPECT_EQ(retract.cell(28, 14), "5903:E5");
  // NO closes the window and the menu is back unchanged.
  for (const char* keys : {"{ESC}N", "Q{RIGHT}{ENTER}", "{ESC}{ESC}"})
    expect_screen("nine_entries", "data", keys);
  // YES ends the program with exit code 1 and no launch batch.
  for (const char* keys : {"{ESC}Y", "Q{ENTER}", "Q{RIGHT}{LEFT}{ENTER}"}) {
    Outcome r = run_program("data", keys);
    EXPECT_EQ(r.exit_code, 1) << keys;
    EXPECT_FALSE(r.launch_batch) << keys;
  }
}

TEST(MenuScreen, QuittingWithoutEndMenuAsksNothing) {
  for (const char* keys : {"{ESC}", "Q"}) {
    Outcome r = run_program("pages", keys);
    EXPECT_EQ(r.exit_code, 1) << keys;
    EXPECT_FALSE(r.launch_batch) << keys;
    EXPECT_EQ(r.text.find("Ｑuit"), std::string::npos) << r.text;
  }
}

}  // namespace
