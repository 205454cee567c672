// The real program, headless, on the demo data: the data search and the schedule list.
#include <string>

#include "support/demo_run.h"

namespace {

struct SearchEndToEnd : DemoRun {
  SearchEndToEnd() : DemoRun("korvex_search_", "2026-12-20 10:00:00") {}
};

TEST_F(SearchEndToEnd, DateSearchFromTheMenuListsTheDayAndEscReturnsToTheMenu) {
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
  const std::string list = read("list.txt");
  EXPECT_NE(list.find("Ｓchedule  Ｌist"), std::string::npos) << list;
  // The carried record now stands under today's date, without its marker.
  EXPECT_NE(list.find("2026/12/20 ***** パスポートの期限を確かめる"), std::string::npos) << list;
  EXPECT_NE(list.find("2026/12/21 14:00 設計レビュー[B]"), std::string::npos) << list;
  EXPECT_EQ(final_screen.find("Ｓchedule  Ｌist"), std::string::npos) << final_screen;
  EXPECT_NE(final_screen.find("【1】 ファイルの一覧"), std::string::npos) << final_screen;
}

}  // namespace
