// The terminal frontend in a real terminal: korvex on a copy of the demo directory in a tmux
// window, read back as text and with its colours, against the headless text dump of the same
// screen.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/pane_cells.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace fs = std::filesystem;

namespace {

const std::string kPageNumber =
    "\xe3\x80\x8a"
    "1\xe3\x80\x8b";  // 《1》
const std::string kTooSmall = "Korvex needs a terminal of at least 80 x 25";
const std::string kQuitTitle =
    "\xef\xbc\xb1"
    "uit";                                                                                       // Ｑuit
std::string entry_number(int n) { return "\xe3\x80\x90" + std::to_string(n) + "\xe3\x80\x91"; }  // 【n】

bool is_mosaic(char32_t c) { return (c >= 0x2500 && c <= 0x259F) || (c >= 0x2800 && c <= 0x28FF); }

class TerminalInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    temp_.copy_from(fs::path(KORVEX_SOURCE_DIR) / "demo");
  }
  // Starts korvex directly in the pane (under a shell without job control), with env before it.
  void start(const std::string& env = "", int columns = 80, int rows = 25) {
    ASSERT_TRUE(tmux_.start("term",
                            "cd '" + temp_.path.string() + "' && " + env + " '" + KORVEX_BINARY +
                                "' KV_DATA.DAT; echo KORVEX_EXIT=\\$?; sleep 60",
                            columns, rows));
    ASSERT_TRUE(tmux_.wait_for(kPageNumber)) << tmux_.screen();
  }
  // Entry n is on the selection bar: its number stands on another background than the page
  // number of the title bar, which is on the panel.
  bool highlighted(int n) {
    const std::string pane = tmux_.screen_with_colours();
    const std::string entry = pane_background_at(pane, entry_number(n));
    return !entry.empty() && entry != pane_background_at(pane, kPageNumber);
  }
  bool wait_highlighted(int n) {
    return tmux_.wait_until([&] { return highlighted(n); });
  }

  TempDir temp_{"korvex-term-"};
  TmuxSession tmux_;
};

TEST_F(TerminalInTmux, TextCopiedFromThePaneIsTheTextDumpWhereverTheGraphicsAreOneColour) {
  start("TERM=xterm-256color");
  // The same screen headless, at this moment, in a copy of its own.
  TempDir headless("korvex-term-dump-");
  headless.copy_from(fs::path(KORVEX_SOURCE_DIR) / "demo");
  char clock[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(clock, sizeof clock, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  const HeadlessResult shown =
      HeadlessRun(headless.path).clock(clock).keys("").dump_text("final.txt").arg("KV_DATA.DAT").run();
  ASSERT_EQ(shown.exit_code, 3);
  const auto dump = parse_pane(shown.text);
  ASSERT_TRUE(wait_highlighted(1));
  const auto pane = parse_pane(tmux_.screen());
  ASSERT_GE(pane.size(), 25u);
  ASSERT_GE(dump.size(), 25u);
  int compared = 0;
  // The header column (the clock, the memo of the day) changes between the two runs; the rest
  // of the screen does not.
  for (int row = 0; row < 25; ++row) {
    const auto& p = pane[static_cast<std::size_t>(row)];
    const auto& d = dump[static_cast<std::size_t>(row)];
    for (int col = 13; col < 80; ++col) {
      const char32_t shown = col < static_cast<int>(p.size()) ? p[static_cast<std::size_t>(col)].ch : U' ';
      const char32_t text = col < static_cast<int>(d.size()) ? d[static_cast<std::size_t>(col)].ch : U' ';
      if (is_mosaic(shown)) continue;
      EXPECT_EQ(shown, text) << "row " << row + 1 << " column " << col + 1 << "\n" << tmux_.screen();
      ++compared;
    }
  }
  EXPECT_GT(compared, 1000) << "most of the screen is text or blanks on one colour";
  // A row of the menu panel, copied whole, is its row of the dump.
  EXPECT_EQ(pane_text(pane[3], 14, 30), pane_text(dump[3], 14, 30));
  EXPECT_NE(pane_text(pane[3], 14, 30).find(entry_number(1)), std::string::npos);
}

TEST_F(TerminalInTmux, TheLinuxConsoleKeepsPanelsShadowsAndTheBarApart) {
  start("TERM=linux");
  ASSERT_TRUE(wait_highlighted(1));
  const auto pane = parse_pane(tmux_.screen_with_colours());
  ASSERT_GE(pane.size(), 25u);
  const auto at = [&](int col, int row) {
    return pane[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
  };
  const std::string screen = at(1, 1).bg, menu = at(30, 10).bg, right = at(60, 8).bg, bar = at(30, 4).bg;
  for (const std::string& c : {screen, menu, right, bar}) {
    EXPECT_EQ(c.size(), 1u) << "one of the 8 background colours: " << c;
  }
  EXPECT_NE(menu, screen);
  EXPECT_NE(right, screen);
  EXPECT_NE(menu, right);
  EXPECT_NE(bar, menu);
  // The shadow under the schedule panel is drawn in a colour of its own.
  const PaneCell shadow = at(60, 11);
  EXPECT_TRUE(is_mosaic(shadow.ch)) << tmux_.screen();
  EXPECT_NE(shadow.fg, shadow.bg);
  // No text stands in the colour it is on.
  for (const auto& row : pane)
    for (const PaneCell& c : row)
      if (c.ch != U' ' && c.ch != 0 && !c.fg.empty() && !c.bg.empty()) {
        // Not even in the bright form of the colour under it.
        EXPECT_NE(std::stoi(c.fg) % 8, std::stoi(c.bg)) << "character U+" << std::hex << int(c.ch);
      }
}

TEST_F(TerminalInTmux, KeysWhileTheTerminalIsTooSmallDoNothing) {
  start();
  ASSERT_TRUE(wait_highlighted(1));
  tmux_.resize(70, 20);
  ASSERT_TRUE(tmux_.wait_for(kTooSmall)) << tmux_.screen();
  // Down, Down and q would open the quit dialog on entry 3; 4 would run a program.
  tmux_.keys("Down");
  tmux_.keys("Down");
  tmux_.keys("q");
  tmux_.keys("4");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux_.resize(80, 25);
  ASSERT_TRUE(tmux_.wait_for(kPageNumber)) << tmux_.screen();
  EXPECT_TRUE(tmux_.wait_for(kTooSmall, false)) << tmux_.screen();
  EXPECT_TRUE(wait_highlighted(1)) << tmux_.screen();
  EXPECT_EQ(tmux_.screen().find(kQuitTitle), std::string::npos) << tmux_.screen();
  EXPECT_EQ(tmux_.screen().find("KORVEX_EXIT"), std::string::npos) << tmux_.screen();
  EXPECT_FALSE(fs::exists(temp_.path / "KV_EXE.BAT"));
  // The screen is whole again: the function-key labels of the last row are back.
  EXPECT_NE(tmux_.screen().find("help"), std::string::npos) << tmux_.screen();
  tmux_.keys("Down");
  EXPECT_TRUE(wait_highlighted(2)) << "keys act again";
}

TEST_F(TerminalInTmux, CtrlZWhereNoShellCouldContinueLeavesTheMenuAsItWas) {
  start();  // the pane's shell runs korvex without job control: its group is orphaned
  ASSERT_TRUE(wait_highlighted(1));
  tmux_.keys("C-z");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(tmux_.display("#{alternate_on}"), "1");
  EXPECT_NE(tmux_.screen().find(kPageNumber), std::string::npos) << tmux_.screen();
  tmux_.keys("Down");
  EXPECT_TRUE(wait_highlighted(2)) << "still in raw mode: " << tmux_.screen();
  EXPECT_EQ(tmux_.screen().find("^[[B"), std::string::npos) << "no key echoed";
}

TEST_F(TerminalInTmux, ALargerTerminalShowsTheScreenCentred) {
  start("TERM=xterm-256color", 120, 40);
  ASSERT_TRUE(wait_highlighted(1));
  const auto pane = parse_pane(tmux_.screen_with_colours());
  ASSERT_GE(pane.size(), 40u);
  ASSERT_GE(pane[0].size(), 120u) << "the margin is written";
  ASSERT_GE(pane[7].size(), 21u);
  ASSERT_GE(pane[39].size(), 120u);
  // The screen's row 2 (the page title) is the terminal's row 9, its column 1 the terminal's 21.
  EXPECT_NE(pane_text(pane[8], 20, 80).find(kPageNumber), std::string::npos) << tmux_.screen();
  EXPECT_EQ(pane_text(pane[0], 0, 120), std::string(120, ' '));
  EXPECT_EQ(pane[0][0].bg, pane[7][20].bg) << "the margin has the screen's background";
  EXPECT_EQ(pane[39][119].bg, pane[7][20].bg);
}

}  // namespace
