// The real program, headless, on the demo data: the memo and copy-and-delete rows of the menu.
#include <string>

#include "support/demo_run.h"

namespace {

struct MemoEndToEnd : DemoRun {
  MemoEndToEnd() : DemoRun("korvex_memo_", "1992-12-19 10:00:00") {}
};

TEST_F(MemoEndToEnd, WOpensTodaysDailyMemoAndASavedLineIsThereNextTime) {
  run("w{ENTER}日記 one{F5}{DUMP open}{ESC}w{DUMP again}{ESC}");
  EXPECT_NE(read("open.txt").find("Ｄaily Ｍemo"), std::string::npos) << read("open.txt");
  const std::string file = read("QD921219.DAY");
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
