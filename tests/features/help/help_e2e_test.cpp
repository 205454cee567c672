// The real program, headless, on the demo data: help pages opened by key and by click.
#include <string>

#include "support/demo_run.h"

namespace {

struct HelpEndToEnd : DemoRun {
  HelpEndToEnd() : DemoRun("korvex_help_", "2026-05-03 10:00:00") {}
};

TEST_F(HelpEndToEnd, JOnTheMenuHelpTurnsToTheSchedulerHelpAndEscClosesIt) {
  const std::string final_screen = run("h{DUMP menu}j{DUMP sched}{ESC}");
  EXPECT_NE(read("menu.txt").find("ＨＥＬＰ for ＭＥＮＵ"), std::string::npos) << read("menu.txt");
  EXPECT_NE(read("sched.txt").find("ＨＥＬＰ for Ｓcheduler"), std::string::npos);
  EXPECT_NE(read("sched.txt").find("[Ｍ][Ｎ][Ｂ][Ｖ]：ＭＥＭＯ_１～４"), std::string::npos);
  EXPECT_EQ(final_screen.find("ＨＥＬＰ for"), std::string::npos);
}

TEST_F(HelpEndToEnd, ClickOnTheHelpLineTogglesTheKeyHelpPanel) {
  // line 14 of the menu help is the HELP key
  std::string screen = run("{CLICK 60 130}{WAIT 1}{CLICK 300 290}{WAIT 1}");
  EXPECT_NE(screen.find("[E][R]環境ﾃﾞｰﾀ   [S]予定編集"), std::string::npos) << screen;
  // a click on the lower right title bar hides it again
  screen = run("{HELP}{WAIT 1}{DUMP shown}{CLICK 400 200}{WAIT 1}");
  EXPECT_NE(read("shown.txt").find("[E][R]環境ﾃﾞｰﾀ"), std::string::npos);
  EXPECT_EQ(screen.find("[E][R]環境ﾃﾞｰﾀ"), std::string::npos) << screen;
}

}  // namespace
