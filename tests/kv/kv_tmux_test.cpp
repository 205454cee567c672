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

namespace fs = std::filesystem;

namespace {

std::string run_output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

class KvInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(fs::exists(KORVEX_KV_BINARY)) << "kv is not built";
    char templ[] = "/tmp/kv_tmux_XXXXXX";
    root_ = mkdtemp(templ);
    fs::copy(fs::path(KORVEX_SOURCE_DIR) / "demo", root_ / "demo", fs::copy_options::recursive);
    socket_ = "kvtest" + std::to_string(getpid());
    std::string cmd = tmux() + " new-session -d -s kv -x 80 -y 25 \"cd '" + (root_ / "demo").string() + "' && '" +
                      KORVEX_KV_BINARY + "'; echo KV_EXIT=\\$?; sleep 60\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    started_ = true;
  }
  void TearDown() override {
    if (started_) std::system((tmux() + " kill-server 2>/dev/null").c_str());
    if (!root_.empty()) fs::remove_all(root_);
  }
  std::string tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }
  std::string screen() { return run_output(tmux() + " capture-pane -p -t kv"); }
  void keys(const std::string& k) { std::system((tmux() + " send-keys -t kv " + k).c_str()); }
  // Waits until the screen shows text (UTF-8); false after the time-out.
  bool wait_for(const std::string& text, int seconds = 15) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  fs::path root_;
  std::string socket_;
  bool started_ = false;
};

// The highlighted entry line shows its number between blanks; the others sit on the panel.
const char* kPage4Title = "\xe8\xb5\xb7\xe5\x8b\x95\xe3\x81\xae\xe3\x81\x84\xe3\x82\x8d\xe3\x81\x84\xe3\x82\x8d";  // 起動のいろいろ
const char* kEntry1Highlighted = " \xe3\x80\x90" "1\xe3\x80\x91 ";  // " 【1】 "
const char* kEntry3Highlighted = " \xe3\x80\x90" "3\xe3\x80\x91 ";  // " 【3】 "
const char* kHelloOutput = "Korvex \xe3\x81\x8b\xe3\x82\x89\xe5\x91\xbc\xe3\x81\xb0\xe3\x82\x8c\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f";  // Korvex から呼ばれました
const char* kPressAKey = "\xe4\xbd\x95\xe3\x81\x8b\xe3\x82\xad\xe3\x83\xbc\xe3\x82\x92";  // 何かキーを

TEST_F(KvInTmux, ChosenProgramRunsAndTheMenuComesBackOnTheSamePageAndEntry) {
  ASSERT_TRUE(wait_for("\xe3\x80\x8a" "1\xe3\x80\x8b")) << screen();  // 《1》: the menu is up
  keys("Right Right Right");
  ASSERT_TRUE(wait_for(kPage4Title)) << screen();

  // Entry 1 writes a marker file and returns at once.
  keys("1");
  auto marker = root_ / "demo" / "KV_LOG.TXT";
  for (int i = 0; i < 150 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(fs::exists(marker)) << screen();
  ASSERT_TRUE(wait_for(kPage4Title)) << screen();
  EXPECT_TRUE(wait_for(kEntry1Highlighted)) << screen();

  // Entry 3, a batch file with arguments and the pause flag: its output stays until a key.
  keys("3");
  ASSERT_TRUE(wait_for(kHelloOutput)) << screen();
  EXPECT_TRUE(wait_for(kPressAKey)) << screen();
  keys("x");
  ASSERT_TRUE(wait_for(kPage4Title)) << screen();
  std::string menu = screen();
  EXPECT_NE(menu.find("\xe3\x80\x8a" "4\xe3\x80\x8b"), std::string::npos) << menu;  // 《4》
  EXPECT_TRUE(wait_for(kEntry3Highlighted)) << menu;
  EXPECT_EQ(menu.find(kEntry1Highlighted), std::string::npos) << menu;

  // Quitting ends kv with exit code 1 and runs no launch file.
  keys("q");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  keys("y");
  EXPECT_TRUE(wait_for("KV_EXIT=1")) << screen();
}

}  // namespace
