// The real program, headless, on the demo data: the data search and the schedule list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each test works in its own temporary copy of the demo data, so nothing a run writes carries over
// to the next. The clock is fixed at 2026-12-20 10:00, which keeps the listed dates predictable.
struct SearchEndToEnd : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // mkdtemp fills in the X characters in place, so the template must be a writable array.
    char tmpl[] = "/tmp/korvex_search_XXXXXX";
    dir = fs::path(mkdtemp(tmpl));
    fs::copy(fs::path(KORVEX_SOURCE_DIR) / "demo", dir, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string run(const std::string& keys) {
    const std::string command = "cd '" + dir.string() + "' && PATH= '" + KORVEX_BINARY +
                                "' --headless --clock '2026-12-20 10:00:00' --keys '" + keys +
                                "' --dump-dir . --dump-text final.txt KV_DATA.DAT >/dev/null 2>&1";
    // Exit status 3 is the expected end of a run, so 0 fails as well. EXPECT does not return, and
    // final.txt is read either way.
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 3);
    return read("final.txt");
  }
  // A file that cannot be opened reads as an empty string, which passes any check for absent text.
  // Pair such checks with one for text that must be present.
  std::string read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(SearchEndToEnd, DateSearchFromTheMenuListsTheDayAndEscReturnsToTheMenu) {
  // The first 1 is the menu choice and the search date 2026-12-21 follows it directly.
  const std::string final_screen = run("k{DUMP menu}12026-12-21{ENTER}{DUMP list}{ESC}");
  EXPECT_NE(read("menu.txt").find("[7] 個人データ　《文字列》"), std::string::npos) << read("menu.txt");
  const std::string list = read("list.txt");
  EXPECT_NE(list.find("スケジュール検索：2026-12-21"), std::string::npos) << list;
  EXPECT_NE(list.find("2件"), std::string::npos) << list;
  EXPECT_NE(list.find("2026/12/21 09:00 歯医者の予約"), std::string::npos) << list;
  EXPECT_EQ(list.find("チーム打ち合わせ"), std::string::npos) << list;
  EXPECT_EQ(final_screen.find("データ検索"), std::string::npos) << final_screen;
  EXPECT_NE(final_screen.find("【1】 ファイルの一覧"), std::string::npos) << final_screen;
}

TEST_F(SearchEndToEnd, TheScheduleListShowsTheWholeFileWithoutMarkersAndARightClickClosesIt) {
  // A click in the lower half cannot scroll a list of six lines.
  const std::string final_screen = run("a{WAIT 1}{CLICK 300 300}{WAIT 1}{DUMP list}{RCLICK 300 300}{WAIT 1}");
  // list.txt is captured before the right click and final_screen after it, so the title must be in
  // one and missing from the other.
  const std::string list = read("list.txt");
  EXPECT_NE(list.find("Ｓchedule  Ｌist"), std::string::npos) << list;
  // The carried record now stands under today's date, without its marker.
  EXPECT_NE(list.find("2026/12/20 ***** パスポートの期限を確かめる"), std::string::npos) << list;
  EXPECT_NE(list.find("2026/12/21 14:00 設計レビュー[B]"), std::string::npos) << list;
  EXPECT_EQ(final_screen.find("Ｓchedule  Ｌist"), std::string::npos) << final_screen;
  EXPECT_NE(final_screen.find("【1】 ファイルの一覧"), std::string::npos) << final_screen;
}

}  // namespace
