// The real program, headless, on the demo data: the memo and copy-and-delete rows of the menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each test works on its own temporary copy of the demo directory, so the program can write its
// data files without touching the source tree.
struct MemoEndToEnd : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so this must be a writable array.
    char tmpl[] = "/tmp/korvex_memo_XXXXXX";
    dir = fs::path(mkdtemp(tmpl));
    fs::copy(fs::path(KORVEX_SOURCE_DIR) / "demo", dir, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string run(const std::string& keys) {
    // Changing directory first makes the dumps and data files land in the copy. The fixed clock
    // decides the memo's file name: 1992-12-19 becomes QD921219.DAY.
    const std::string command = "cd '" + dir.string() + "' && PATH= '" + KORVEX_BINARY +
                                "' --headless --clock '1992-12-19 10:00:00' --keys '" + keys +
                                "' --dump-dir . --dump-text final.txt KV_DATA.DAT >/dev/null 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 3);
    return read("final.txt");
  }
  // Binary mode keeps the Shift-JIS bytes exact; a file that cannot be opened reads as an empty
  // string.
  std::string read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(MemoEndToEnd, WOpensTodaysDailyMemoAndASavedLineIsThereNextTime) {
  run("w{ENTER}日記 one{F5}{DUMP open}{ESC}w{DUMP again}{ESC}");
  EXPECT_NE(read("open.txt").find("Ｄaily Ｍemo"), std::string::npos) << read("open.txt");
  const std::string file = read("QD921219.DAY");
  // Two kanji of two bytes, " one" and the line feed make 9 bytes; the screen dumps are searched
  // as UTF-8 instead.
  EXPECT_EQ(file.substr(0, 9), "\x93\xfa\x8bL one\n");  // 日記 one
  EXPECT_NE(read("again.txt").find("日記 one"), std::string::npos);
  EXPECT_EQ(read("final.txt").find("Ｄaily Ｍemo"), std::string::npos);
}

TEST_F(MemoEndToEnd, TShowsTheClipboardAndEscapeLeavesTheConfigurationAlone) {
  const std::string before = read("KV_DATA.DAT");
  run("t{S-F1}-{DUMP mode}{ESC}");
  EXPECT_NE(read("mode.txt").find("データ複写・削除"), std::string::npos) << read("mode.txt");
  EXPECT_NE(read("mode.txt").find("[1] "), std::string::npos);
  EXPECT_EQ(read("KV_DATA.DAT"), before);
  EXPECT_EQ(read("final.txt").find("データ複写・削除"), std::string::npos);
}

}  // namespace
