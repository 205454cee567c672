// The real program in a real terminal: korvex in an 80x25 tmux window on a copy of
// tests/fixtures/shell/terminal (the pages of pages/, with END_MENU ON). Keys are typed with
// send-keys and the pane is read back as text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/pane_cells.h"
#include "support/tmux_session.h"

namespace fs = std::filesystem;

namespace {

// Texts of the screen, UTF-8. A blank cell over the panel is a blank, so the title bar reads
// "Main" and blanks up to the page number "《1》".
const std::string kBlanks = "    ";
const std::string kPage1 = "Main" + kBlanks;
const std::string kPage1Number =
    "\xe3\x80\x8a"
    "1\xe3\x80\x8b";  // 《1》
const std::string kPage3 = "Tools" + kBlanks;
const std::string kPage3Number =
    "\xe3\x80\x8a"
    "3\xe3\x80\x8b";  // 《3》
const std::string kPageC = "Twelve" + kBlanks;
const std::string kPageCNumber =
    "\xe3\x80\x8a"
    "C\xe3\x80\x8b";  // 《C》
const std::string kQuitTitle =
    "\xef\xbc\xb1"
    "uit";  // Ｑuit (of "Ｑuit  Ｍenu")
const std::string kQuitQuestion = "Korvex\xe3\x82\x92\xe7\xb5\x82\xe4\xba\x86";  // Korvexを終了
const std::string kTooSmall = "Korvex needs a terminal of at least 80 x 25";
std::string entry_number(int n) { return "\xe3\x80\x90" + std::to_string(n) + "\xe3\x80\x91"; }  // 【n】

class MenuInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    char templ[] = "/tmp/korvex_tmux_XXXXXX";
    root_ = mkdtemp(templ);
    fs::copy(fs::path(KORVEX_SOURCE_DIR) / "tests/fixtures/shell/terminal", root_,
             fs::copy_options::recursive);
    ASSERT_TRUE(tmux_.start("menu", "cd '" + root_.string() + "' && '" + KORVEX_BINARY +
                                        "' KV_DATA.DAT; echo KORVEX_EXIT=\\$?; sleep 60"));
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }
  std::string screen() { return tmux_.screen(); }
  std::string display(const std::string& format) { return tmux_.display(format); }
  void keys(const std::string& k) { tmux_.keys(k); }
  void resize(int columns, int rows) { tmux_.resize(columns, rows); }
  bool wait_for(const std::string& text, bool present = true, int seconds = 10) {
    return tmux_.wait_for(text, present, seconds);
  }
  // Entry n is on the selection bar: its number stands on another background than the page
  // number "《" of the title bar, which is on the panel.
  bool highlighted(int n) {
    const std::string pane = tmux_.screen_with_colours();
    const std::string entry = pane_background_at(pane, entry_number(n));
    return !entry.empty() && entry != pane_background_at(pane, "\xe3\x80\x8a");
  }
  bool wait_highlighted(int n) {
    return tmux_.wait_until([&] { return highlighted(n); });
  }

  TmuxSession tmux_;
  fs::path root_;
};

TEST_F(MenuInTmux, SelectionPagesQuitDialogResizeAndExit) {
  ASSERT_TRUE(wait_for(kPage1)) << screen();
  EXPECT_NE(screen().find(kPage1Number), std::string::npos) << screen();
  EXPECT_EQ(display("#{alternate_on}"), "1");
  EXPECT_TRUE(wait_highlighted(1)) << screen();

  // Down moves the bar to entry 2.
  keys("Down");
  ASSERT_TRUE(wait_highlighted(2)) << screen();
  EXPECT_FALSE(highlighted(1)) << screen();

  // PageDown (ROLL UP) goes to the next page with entries, starting on entry 1; PageUp back.
  keys("PageDown");
  ASSERT_TRUE(wait_for(kPage3)) << screen();
  EXPECT_NE(screen().find(kPage3Number), std::string::npos) << screen();
  EXPECT_TRUE(wait_highlighted(1)) << screen();
  EXPECT_FALSE(highlighted(2)) << screen();
  keys("PageUp");
  ASSERT_TRUE(wait_for(kPage1)) << screen();
  EXPECT_NE(screen().find(kPage1Number), std::string::npos) << screen();

  // The digit 2 chooses entry 2 of page 1, the macro =P=3; f-5 holds =P=C.
  keys("2");
  ASSERT_TRUE(wait_for(kPage3)) << screen();
  EXPECT_NE(screen().find(kPage3Number), std::string::npos) << screen();
  keys("F5");
  ASSERT_TRUE(wait_for(kPageC)) << screen();
  EXPECT_NE(screen().find(kPageCNumber), std::string::npos) << screen();

  // ESC asks before quitting; N keeps the menu on the same page.
  keys("Escape");
  ASSERT_TRUE(wait_for(kQuitTitle)) << screen();
  EXPECT_NE(screen().find(kQuitQuestion), std::string::npos) << screen();
  keys("n");
  ASSERT_TRUE(wait_for(kQuitTitle, false)) << screen();
  EXPECT_NE(screen().find(kPageC), std::string::npos) << screen();

  // A terminal below 80x25 gets a message instead of the menu; back at 80x25 the menu returns.
  resize(70, 20);
  ASSERT_TRUE(wait_for(kTooSmall)) << screen();
  EXPECT_EQ(screen().find(kPageC), std::string::npos) << screen();
  resize(80, 25);
  ASSERT_TRUE(wait_for(kPageC)) << screen();
  EXPECT_NE(screen().find(kPageCNumber), std::string::npos) << screen();
  EXPECT_TRUE(wait_for(kTooSmall, false)) << screen();
  EXPECT_TRUE(wait_highlighted(1)) << screen();
  EXPECT_NE(screen().find("Page3"), std::string::npos) << screen();  // the label row is back too

  // Quitting: YES ends the program with exit code 1 and leaves the alternate screen.
  keys("Escape");
  ASSERT_TRUE(wait_for(kQuitTitle)) << screen();
  keys("y");
  ASSERT_TRUE(wait_for("KORVEX_EXIT=1")) << screen();
  EXPECT_EQ(display("#{alternate_on}"), "0");
  EXPECT_EQ(screen().find(kQuitTitle), std::string::npos) << screen();
  EXPECT_FALSE(fs::exists(root_ / "KV_EXE.BAT"));
}

}  // namespace
