/*
 * Tests the main loop from its parts upward: stepping through entries and pages, parsing key
 * macros, matching dispatch rows, then whole runs from queued keys to an exit code. The parts are
 * called directly on a LoopFixture in which only pages 1, 3 and 14 hold entries, so gaps and wraps
 * have known results. In whole runs main_loop takes the keys in order and is left by
 * ProcessExited, after which the tests read the state that remains in the context.
 */
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include "features/menu/menu_page.h"
#include "support/shell_test_support.h"

namespace {

struct LoopFixture : ShellFixture {
  // Entries on pages 1 (three), 3 (one) and 14 (nine); every other page is empty.
  LoopFixture() {
    ctx.model.page(1).entry_count = 3;
    ctx.model.page(3).entry_count = 1;
    ctx.model.page(14).entry_count = 9;
    ctx.model.page(3).title = "Third";
    // Without this a quit key would ask first, and the single quit key at the end of the key
    // strings would not end the loop.
    ctx.model.settings.confirm_quit = false;
  }
  int menu() const { return ctx.side.colours.role[kRoleMenu]; }
  // Runs the main loop on the keys; the last key must end the program. Returns its exit code.
  int run(const std::string& keys) {
    host.type(keys);
    try {
      // The 0 starts the loop without the startup reference; the last test passes 1 to have it
      // run.
      main_loop(ctx, 0);
    } catch (const ProcessExited& e) {
      return e.code;
    }
    // Reached only if main_loop returns normally, so -1 can't be confused with an exit code that
    // the tests expect.
    return -1;
  }
};

TEST(StepEntry, MovesAndWrapsOverTheEntriesAndTheExtraSlots) {
  // 0x18 and 0x0A go forward, 0x05 and 0x0B back. An extra slot lengthens the ring: from entry 3
  // of 3 a forward step gives 1, but with one extra slot it gives 4. A key that is not for moving
  // returns the entry unchanged.
  struct Case {
    int key, entry, extra, want;
  } cases[] = {
      {0x18, 1, 0, 2}, {0x18, 3, 0, 1}, {0x0A, 2, 0, 3}, {0x05, 1, 0, 3},
      {0x0B, 2, 0, 1}, {0x18, 3, 1, 4}, {0x05, 1, 1, 4}, {'X', 2, 0, 2},
  };
  for (const Case& c : cases) {
    LoopFixture f;
    EXPECT_EQ(step_entry(f.ctx, c.key, c.entry, 1, c.extra, f.menu()), c.want)
        << "key " << c.key << " from " << c.entry;
  }
  LoopFixture f;
  EXPECT_EQ(step_entry(f.ctx, 0x18, 9, 14, 1, f.menu()), 1);  // never beyond 9
  EXPECT_EQ(step_entry(f.ctx, 0x18, 1, 2, 0, f.menu()), 1);   // an empty page keeps the entry
}

TEST(StepPage, SkipsEmptyPagesAndWrapsAtBothEnds) {
  // With single at 0, empty pages are passed over: forward from 1 gives 3, and from 14 it wraps to
  // 1. With single at 1 the step is exactly one page, so 1 leads to the empty page 2, and back
  // from 1 still wraps to 14. The rows with key 0 move by mouse code instead, 31 forward and 30
  // back.
  struct Case {
    int key, code, page, single, want;
  } cases[] = {
      {0x04, 0, 1, 0, 3}, {0x0C, 0, 3, 0, 14}, {0x04, 0, 14, 0, 1}, {0x13, 0, 1, 0, 14},
      {0x08, 0, 3, 0, 1}, {0x11, 0, 1, 0, 3},  {0x12, 0, 3, 0, 1},  {0, 31, 1, 0, 3},
      {0, 30, 3, 0, 1},   {0x04, 0, 1, 1, 2},  {0x13, 0, 1, 1, 14}, {'X', 0, 3, 0, 3},
  };
  for (const Case& c : cases) {
    LoopFixture f;
    EXPECT_EQ(step_page(f.ctx, c.key, c.code, c.page, f.menu(), c.single), c.want)
        << "key " << c.key << " code " << c.code << " from " << c.page;
  }
}

TEST(StepPage, ShowsTheNewPageAndComesBackWhenItIsTheOnlyOneWithEntries) {
  LoopFixture f;
  f.ctx.model.page(1).entry_count = 0;
  f.ctx.model.page(14).entry_count = 0;
  // The search runs forward from 3, finds 14, 1 and the rest empty, and ends where it began. The
  // title check shows that the page is drawn even though its number did not change.
  EXPECT_EQ(step_page(f.ctx, 0x04, 0, 3, f.menu(), 0), 3);
  EXPECT_EQ(f.cells(19, 2, 5), "Third");
}

TEST(StepPage, RollKeysBelongToTheCalendarWhileItIsShown) {
  LoopFixture f;
  f.ctx.model.view.window1_calendar = true;
  // The table above has 0x11 moving from page 1 to 3. Here it leaves the page alone, as 0x12 does,
  // while 0x04 still moves.
  EXPECT_EQ(step_page(f.ctx, 0x11, 0, 1, f.menu(), 0), 1);
  EXPECT_EQ(step_page(f.ctx, 0x12, 0, 1, f.menu(), 0), 1);
  EXPECT_EQ(step_page(f.ctx, 0x04, 0, 1, f.menu(), 0), 3);
}

TEST(KeyMacro, TakesTheKeyAndTheArgumentInUpperCase) {
  // In "=p=b" the letter after the first "=" becomes the key 'P' and the one after the second the
  // argument 'B'; a missing part gives 0. A lone "=" is therefore still a macro, with no key.
  struct Case {
    const char* command;
    bool macro;
    int key, argument;
  } cases[] = {
      {"=S", true, 'S', 0},     {"=p=b", true, 'P', 'B'}, {"=P=0", true, 'P', '0'},
      {"=l=c", true, 'L', 'C'}, {"=", true, 0, 0},        {"EDIT.EXE", false, 0, 0},
  };
  for (const Case& c : cases) {
    int key = 0, argument = 0;
    EXPECT_EQ(parse_key_macro(c.command, key, argument), c.macro) << c.command;
    // For a plain command only the result counts; what is left in key and argument is not part of
    // the check.
    if (!c.macro) continue;
    EXPECT_EQ(key, c.key) << c.command;
    EXPECT_EQ(argument, c.argument) << c.command;
  }
}

TEST(IsCommand, APanelCodeCountsOnlyWhileTheHelpPanelIsShown) {
  LoopFixture f;
  EXPECT_TRUE(is_command(f.ctx, 'S', 'S', 0, kMouseHelpScheduleEditor));
  // '|' is not the wanted key, so the mouse code alone has to decide, and it counts only with the
  // help panel open.
  EXPECT_FALSE(is_command(f.ctx, '|', 'S', kMouseHelpScheduleEditor, kMouseHelpScheduleEditor));
  f.ctx.model.view.window2_help = true;
  EXPECT_TRUE(is_command(f.ctx, '|', 'S', kMouseHelpScheduleEditor, kMouseHelpScheduleEditor));
  EXPECT_FALSE(is_command(f.ctx, '|', 'S', kMouseHelpFullDayList, kMouseHelpScheduleEditor));
}

TEST(DispatchRows, TheFirstMatchingRowActsAndAFailedGuardFallsThrough) {
  // Each action leaves the number of its row in the pass's argument.
  static constexpr DispatchRow kRows[] = {
      {'A', kMouseNone, false, [](const Context& c) { return c.model.view.window1_calendar; },
       [](Context&, LoopPass& p) { p.argument = 1; }},
      {'A', kMouseUpperPanelBottom, false, nullptr, [](Context&, LoopPass& p) { p.argument = 2; }},
      {'B', kMouseHelpPage, true, nullptr, [](Context&, LoopPass& p) { p.argument = 3; }},
      {0, kMouseInformationBox, false, nullptr, [](Context&, LoopPass& p) { p.argument = 4; }},
  };
  struct Case {
    int key;
    MouseCode code;
    bool calendar, help_panel;
    int want;  // 0: no row acts
  } cases[] = {
      {'A', kMouseNone, true, false, 1},
      {'A', kMouseNone, false, false, 2},  // the guard of the first row fails
      {'|', kMouseUpperPanelBottom, false, false, 2},
      {'B', kMouseNone, false, false, 3},
      {'|', kMouseHelpPage, false, true, 3},
      {'|', kMouseHelpPage, false, false, 0},  // a panel command without the panel
      {'|', kMouseInformationBox, false, false, 4},
      {0, kMouseNone, false, false, 0},  // a key of 0 matches no row without a key
      {'C', kMouseNone, false, false, 0},
  };
  for (const Case& c : cases) {
    LoopFixture f;
    f.ctx.model.view.window1_calendar = c.calendar;
    f.ctx.model.view.window2_help = c.help_panel;
    LoopPass pass;
    pass.key = c.key;
    pass.mouse_code = c.code;
    // The result says whether a row acted. When none did, argument must still be 0, its value in a
    // new LoopPass.
    EXPECT_EQ(run_dispatch_rows(f.ctx, pass, kRows), c.want != 0) << "key " << c.key << " code " << c.code;
    EXPECT_EQ(pass.argument, c.want) << "key " << c.key << " code " << c.code;
  }
}

TEST(MainLoop, EscapeAndQQuitWithExitCodeOneWithoutTheConfirmation) {
  for (const char* keys : {"\x1b", "q", "Q"}) {
    LoopFixture f;
    EXPECT_EQ(f.run(keys), 1) << keys;
  }
}

TEST(MainLoop, DigitsAndCursorKeysMoveTheCurrentEntryAndPage) {
  LoopFixture f;
  f.ctx.model.page(1).entry(2).command = "=@";  // a macro, so the digit launches nothing
  EXPECT_EQ(f.run("2\x1b"), 1);
  EXPECT_EQ(f.ctx.model.view.entry, 2);
  EXPECT_TRUE(f.ctx.model.view.fkeys_ten);  // "2" acted as RETURN on the macro entry

  LoopFixture g;
  // 0x18 twice moves the entry from 1 to 3, then 0x04 goes to page 3, which has a single entry, so
  // the current entry becomes 1.
  EXPECT_EQ(g.run("7\x18\x18\x04\x1b"), 1);  // 7 is beyond the three entries: nothing
  EXPECT_EQ(g.ctx.model.view.page, 3);
  EXPECT_EQ(g.ctx.model.view.entry, 1);
}

TEST(MainLoop, EntryMacrosSelectPagesByArgument) {
  struct Case {
    const char* command;
    // The argument is one digit or letter, with B for 11. There is no page 0 and no page Z, so
    // both leave page 1 current.
    int page;
  } cases[] = {{"=P=B", 11}, {"=p=3", 3}, {"=P=0", 1}, {"=P=Z", 1}};
  for (const Case& c : cases) {
    LoopFixture f;
    f.ctx.model.page(1).entry(1).command = c.command;
    EXPECT_EQ(f.run("\r\x1b"), 1);
    EXPECT_EQ(f.ctx.model.view.page, c.page) << c.command;
  }
}

TEST(MainLoop, FunctionKeyMacrosRunLikeEntryMacros) {
  LoopFixture f;
  f.ctx.model.function_key(2).command = "=P=E";
  // Character code 2 is function key 2, whose macro argument E selects page 14.
  EXPECT_EQ(f.run("\x02\x1b"), 1);  // f･2
  EXPECT_EQ(f.ctx.model.view.page, 14);
}

TEST(MainLoop, AtTogglesTenKeysAndTabSwitchesTheGroupOnlyInFiveKeyMode) {
  LoopFixture f;
  EXPECT_EQ(f.run("\t\x1b"), 1);
  EXPECT_TRUE(f.ctx.model.view.fkey_second_half);

  LoopFixture g;
  // "@" has to come before TAB: it turns on ten-key mode, in which TAB must not switch the group.
  EXPECT_EQ(g.run("@\t\x1b"), 1);
  EXPECT_TRUE(g.ctx.model.view.fkeys_ten);
  EXPECT_FALSE(g.ctx.model.view.fkey_second_half);  // TAB falls through in ten-key mode
}

TEST(MainLoop, AStartReferenceThatIsAKeyMacroRunsBeforeTheFirstKey) {
  LoopFixture f;
  // The closing bracket is left out, and the macro is still recognised.
  f.ctx.model.settings.startup_reference = "[=@";
  // The key of the first pass gives way to the pending macro key, so quit takes a second one.
  f.host.type("\x1b\x1b");
  EXPECT_THROW(main_loop(f.ctx, 1), ProcessExited);
  EXPECT_TRUE(f.ctx.model.view.fkeys_ten);
  EXPECT_EQ(f.ctx.shell.pending_start_reference, 0);
  EXPECT_EQ(f.ctx.shell.loop_busy, 1);  // the quit key was being handled
}

}  // namespace
