// End to end in a real terminal: kv in an 80x25 tmux window on a copy of the demo directory.
// A program chosen in the menu runs, its output shows, and the menu comes back on the same
// page with the same entry highlighted.
#include <gtest/gtest.h>
#include <sys/wait.h>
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

std::string entry_number(int n) { return "\xe3\x80\x90" + std::to_string(n) + "\xe3\x80\x91"; }  // 【n】

class KvInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(fs::exists(KORVEX_KV_BINARY)) << "kv is not built";
    char templ[] = "/tmp/kv_tmux_XXXXXX";
    root_ = mkdtemp(templ);
    fs::copy(fs::path(KORVEX_SOURCE_DIR) / "demo", root_ / "demo", fs::copy_options::recursive);
    ASSERT_TRUE(tmux_.start("kv", "cd '" + (root_ / "demo").string() + "' && '" + KORVEX_KV_BINARY +
                                      "'; echo KV_EXIT=\\$?; sleep 60"));
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }
  std::string screen() { return tmux_.screen(); }
  void keys(const std::string& k) { tmux_.keys(k); }
  bool wait_for(const std::string& text, int seconds = 15) { return tmux_.wait_for(text, true, seconds); }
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

const char* kPage4Title =
    "\xe8\xb5\xb7\xe5\x8b\x95\xe3\x81\xae\xe3\x81\x84\xe3\x82\x8d\xe3\x81\x84\xe3\x82\x8d";  // 起動のいろいろ
const char* kHelloOutput =
    "Korvex "
    "\xe3\x81\x8b\xe3\x82\x89\xe5\x91\xbc\xe3\x81\xb0\xe3\x82\x8c\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f";  // Korvex
                                                                                                         // から呼ばれました
const char* kPressAKey = "\xe4\xbd\x95\xe3\x81\x8b\xe3\x82\xad\xe3\x83\xbc\xe3\x82\x92";  // 何かキーを

TEST_F(KvInTmux, ChosenProgramRunsAndTheMenuComesBackOnTheSamePageAndEntry) {
  ASSERT_TRUE(
      wait_for("\xe3\x80\x8a"
               "1\xe3\x80\x8b"))
      << screen();  // 《1》: the menu is up
  keys("Right Right Right");
  ASSERT_TRUE(wait_for(kPage4Title)) << screen();

  // Entry 1 writes a marker file and returns at once.
  keys("1");
  auto marker = root_ / "demo" / "KV_LOG.TXT";
  for (int i = 0; i < 150 && !fs::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(fs::exists(marker)) << screen();
  ASSERT_TRUE(wait_for(kPage4Title)) << screen();
  EXPECT_TRUE(wait_highlighted(1)) << screen();

  // Entry 3, a batch file with arguments and the pause flag: its output stays until a key.
  keys("3");
  ASSERT_TRUE(wait_for(kHelloOutput)) << screen();
  EXPECT_TRUE(wait_for(kPressAKey)) << screen();
  keys("x");
  ASSERT_TRUE(wait_for(kPage4Title)) << screen();
  std::string menu = screen();
  EXPECT_NE(menu.find("\xe3\x80\x8a"
                      "4\xe3\x80\x8b"),
            std::string::npos)
      << menu;  // 《4》
  EXPECT_TRUE(wait_highlighted(3)) << menu;
  EXPECT_FALSE(highlighted(1)) << menu;

  // Quitting ends kv with exit code 0 (a shell's `kv && ...` goes on) and runs no launch file.
  keys("q");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  keys("y");
  EXPECT_TRUE(wait_for("KV_EXIT=0")) << screen();
}

}  // namespace
