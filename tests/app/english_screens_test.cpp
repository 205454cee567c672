// Every screen of the program in English (LANG=en_US.UTF-8) at 80x25, on an English data
// directory (tests/fixtures/english/data) with a fixed clock: the text of each screen is a
// golden file of its own (tests/fixtures/english/NAME.txt), has no Japanese word left in it,
// and keeps the layout of the Japanese screen: every cell that the English screen writes a
// character into has the colour it has on the Japanese screen of the same data, so no English
// text runs out of its field, window or panel into another.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/golden.h"
#include "support/headless_run.h"
#include "support/japanese_text.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(KORVEX_SOURCE_DIR) / "tests/fixtures/english";

struct Screen {
  std::string text, cells;
};

// One run on a copy of the data directory; english false runs under the tests' own locale,
// which keeps the texts Japanese.
Screen run_screen(const std::string& keys, bool english) {
  const TempDir temp("korvex-english-");
  temp.copy_from(kFixtures / "data");
  HeadlessRun run(temp.path);
  run.clock("2026-12-20 10:00:00").keys(keys).dump_text("screen.txt").dump_cells("screen.cells").arg("KV_DATA.DAT");
  if (english) run.env("LANG", "en_US.UTF-8");
  const HeadlessResult r = run.run();
  EXPECT_EQ(r.exit_code, 3) << "the program should still wait for a key after " << keys;
  return {r.text, r.cells};
}

// The cells of a --dump-cells file: "CCCC:AA" per cell, eight characters apart, a row a line.
struct Cell {
  std::string code, attribute;
};
std::vector<std::vector<Cell>> cells_of(const std::string& dump) {
  std::vector<std::vector<Cell>> rows;
  for (const std::string& line : lines_of(dump)) {
    std::vector<Cell> row;
    for (std::size_t at = 0; at + 7 <= line.size(); at += 8) row.push_back({line.substr(at, 4), line.substr(at + 5, 2)});
    rows.push_back(row);
  }
  return rows;
}

struct Case {
  const char* name;
  const char* keys;
  bool has_words = true;  // false: the screen shows no text of the program's (the saver)
  int varying_row = 0;    // a row of figures of the machine it runs on (the disk's sizes)
};

// The text with each figure of a row (digits and commas, and a unit letter after them) as
// blanks ending in one '#': the figures are right-aligned in their columns, so the row is the
// same on every machine, and figures that ran into each other would leave one '#' for two.
std::string with_figures_masked(const std::string& text, int row) {
  const auto figure = [](char c) { return (c >= '0' && c <= '9') || c == ','; };
  const auto unit = [](char c) { return c != 0 && std::string("KMGTP").find(c) != std::string::npos; };
  std::string out;
  int r = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (r == row && figure(c)) {
      std::size_t end = i;
      while (end < text.size() && figure(text[end])) ++end;
      if (end < text.size() && unit(text[end])) ++end;
      out += std::string(end - i - 1, ' ') + '#';
      i = end - 1;
      continue;
    }
    out += c;
    if (c == '\n') ++r;
  }
  return out;
}

const Case kScreens[] = {
    {"main", "{WAIT 1}"},
    {"help_panel", "{HELP}"},
    {"help_menu", "H"},
    {"help_scheduler", "J"},
    {"settings_1", "E"},
    {"settings_2", "R"},
    {"entry_form", "D"},
    {"new_entry_form", "+"},
    {"function_key_choice", "F"},
    {"function_key_form", "F{F1}"},
    {"copy", "T"},
    {"delete", "-"},
    {"drive_information", "I", true, 7},
    {"saver", ".{WAIT 2}", false},
    {"calendar", "{HOME}"},
    {"four_months", "Y"},
    {"schedule", "S"},
    {"day_editor", "S{ENTER}"},
    {"schedule_list", "A"},
    {"export_file_name", "AF"},
    {"full_day", "\\"},
    {"search", "K"},
    {"search_by_date", "K{ENTER}"},
    {"search_by_period", "K{DOWN}{ENTER}"},
    {"search_by_text", "K{DOWN}{DOWN}{ENTER}"},
    {"search_found", "K{DOWN}{DOWN}{ENTER}e{ENTER}"},
    {"memo", "M"},
    {"daily_memo", "W"},
    {"quit", "{ESC}"},
    {"page_select", "P"},
    {"execute", "X"},
    {"command_select", "X{UP}"},
    {"option_question", "6"},
    {"password", "P{DOWN}{DOWN}{DOWN}{ENTER}6"},
};

// Cells where the English screen may write beyond the Japanese text's colour, inside the same
// frame: the word after the count in the title row of the list window (" hits" in columns
// 70-74 where the Japanese has one double-width character; the frame ends at column 76).
bool widened_inside_its_frame(const std::vector<std::vector<Cell>>& en, std::size_t row, std::size_t column) {
  if (row != 3 || column < 69 || column > 73 || en[row].size() < 74) return false;
  return en[row][70].code == "0068" && en[row][71].code == "0069" && en[row][72].code == "0074" &&
         en[row][73].code == "0073";
}

TEST(EnglishScreens, EveryScreenInEnglishKeepsTheJapaneseLayout) {
  for (const Case& c : kScreens) {
    SCOPED_TRACE(std::string(c.name) + " (keys " + c.keys + ")");
    const Screen english = run_screen(c.keys, true);
    expect_matches_golden(kFixtures / (std::string(c.name) + ".txt"), std::string("english/") + c.name + ".actual.txt",
                          c.varying_row ? with_figures_masked(english.text, c.varying_row) : english.text,
                          std::string("the English screen ") + c.name);
    for (const std::string& line : lines_of(english.text))
      EXPECT_FALSE(has_japanese(line)) << "Japanese left over: " << line;

    const Screen japanese = run_screen(c.keys, false);
    if (c.has_words) {
      EXPECT_NE(japanese.text, english.text) << "the Japanese run shows the same screen";
    }
    const auto ja = cells_of(japanese.cells), en = cells_of(english.cells);
    ASSERT_EQ(ja.size(), en.size());
    for (std::size_t row = 0; row < en.size(); ++row) {
      ASSERT_EQ(ja[row].size(), en[row].size());
      for (std::size_t column = 0; column < en[row].size(); ++column) {
        const Cell& e = en[row][column];
        if (e.code == "0020" || e.code == "0000" || widened_inside_its_frame(en, row, column)) continue;
        EXPECT_EQ(e.attribute, ja[row][column].attribute)
            << "row " << row + 1 << " column " << column + 1 << ": the English text runs where the Japanese "
            << "screen has another colour\n" << english.text;
      }
    }
  }
}

}  // namespace
