/*
 * Checks how the row of function key labels and the body of a menu page are drawn, by reading
 * characters and attributes back from the screen cells. One fixture gives twenty label slots a
 * text of their own, the other fills page 2 with three entries, so a wrong slot or entry shows as
 * wrong text. Tests that must tell a blank from an untouched cell fill the screen with '?' first.
 * The shift state is passed on by the caller and the highlighted entry stays in the context, so
 * the order of calls matters.
 */
#include "features/menu/menu_page.h"

#include <gtest/gtest.h>

#include "support/shell_test_support.h"

namespace {

// The slot number is part of the text, as in K07xyz for slot 7. With the key character and the dot
// that makes eight bytes, which with the terminator exactly fill the buffer.
struct LabelFixture : ShellFixture {
  LabelFixture() {
    for (int n = 1; n <= 20; ++n) {
      char label[9];
      std::snprintf(label, sizeof label, "%c.K%02dxyz", function_key_digit(n), n);
      set_label(n, label);
    }
  }
};

TEST(FunctionKeyLabels, TenKeyModeShowsTitlesFromTheThirdByteAtTheTenColumns) {
  LabelFixture f;
  f.ctx.model.view.fkeys_ten = true;
  f.machine.text.clear('?', 0xE1);
  show_function_key_labels(f.ctx, 0);
  // 7i - 2, five more from the sixth key on, so that each label lies inside its box.
  const int columns[] = {5, 12, 19, 26, 33, 45, 52, 59, 66, 73};
  for (int i = 0; i < 10; ++i) {
    char want[8];
    // Bytes 3 to 7 of the label, then a blank in the sixth cell; the final z must not appear.
    std::snprintf(want, sizeof want, "K%02dxy ", i + 1);
    EXPECT_EQ(f.cells(columns[i], 24, 6), want) << "key " << i + 1;
  }
  // The colour role of the labels, and no version text in this mode.
  EXPECT_EQ(f.attr(5, 24), f.ctx.side.colours.role[5] * 32 + 1);
  // The tenth label with its blank takes columns 73 to 78, so 79 is the first cell past it and
  // keeps the fill.
  EXPECT_EQ(f.cells(79, 24, 2), "??");
}

TEST(FunctionKeyLabels, TenKeyModeWithShiftShowsSlotsElevenToTwenty) {
  LabelFixture f;
  f.ctx.model.view.fkeys_ten = true;
  show_function_key_labels(f.ctx, 1);
  EXPECT_EQ(f.cells(5, 24, 5), "K11xy");
  EXPECT_EQ(f.cells(73, 24, 5), "K20xy");
}

TEST(FunctionKeyLabels, EmptyAndShortLabelsInTenKeyMode) {
  LabelFixture f;
  f.ctx.model.view.fkeys_ten = true;
  f.set_label(4, "");
  f.set_label(2, "2.ab");
  f.machine.text.clear('?', 0xE1);
  show_function_key_labels(f.ctx, 0);
  EXPECT_EQ(f.cells(26, 24, 6), "     ?");  // five blanks, the sixth cell untouched
  // A label that is not empty still has its sixth cell blanked, here column 17.
  EXPECT_EQ(f.cells(12, 24, 6), "ab??? ");  // short label: the cells after it stay as they were
}

TEST(FunctionKeyLabels, FiveKeyModeShowsWholeLabelsAndTheVersionText) {
  struct Case {
    bool second_half;
    int shift;
    int first_slot;
  } cases[] = {{false, 0, 1}, {true, 0, 6}, {false, 1, 11}, {true, 1, 16}};
  // The first slot is 1, plus 5 for the second half, plus 10 with shift: both together give 16. A
  // new fixture per case keeps labels of the case before off the screen.
  for (const Case& c : cases) {
    LabelFixture f;
    f.ctx.model.view.fkey_second_half = c.second_half;
    show_function_key_labels(f.ctx, c.shift);
    const int columns[] = {4, 15, 26, 37, 48};
    for (int i = 0; i < 5; ++i) {
      char want[9];
      const int slot = c.first_slot + i;
      std::snprintf(want, sizeof want, "%c.K%02dxyz", function_key_digit(slot), slot);
      EXPECT_EQ(f.cells(columns[i], 24, 8), want) << "slot " << slot;
    }
    EXPECT_EQ(f.cells(62, 24, 16), "Korvex Ver3.05  ");
    EXPECT_EQ(f.attr(62, 24), f.ctx.side.colours.role[6] * 32 + 1);
  }
}

TEST(FunctionKeyLabels, AnEmptyLabelInFiveKeyModeBlanksSixCells) {
  LabelFixture f;
  f.set_label(3, "");
  f.machine.text.clear('?', 0xE1);
  show_function_key_labels(f.ctx, 0);
  EXPECT_EQ(f.cells(26, 24, 8), "      ??");
}

TEST(FunctionKeyLabels, TrackShiftStateRedrawsOnlyOnAChange) {
  LabelFixture f;
  f.ctx.model.view.fkeys_ten = true;
  show_function_key_labels(f.ctx, 0);
  // The second argument is the state last drawn and the result is the state now, to be passed to
  // the next call.
  EXPECT_EQ(track_shift_state(f.ctx, 0), 0);
  f.machine.keys.shift_held = true;
  EXPECT_EQ(track_shift_state(f.ctx, 0), 1);
  EXPECT_EQ(f.cells(5, 24, 5), "K11xy");
  // Wiping the labels makes a needless redraw visible, since K11xy would otherwise be there either
  // way.
  f.machine.text.clear('?', 0xE1);
  EXPECT_EQ(track_shift_state(f.ctx, 1), 1);  // still held: nothing drawn
  EXPECT_EQ(f.cells(5, 24, 5), "?????");
  f.machine.keys.shift_held = false;
  EXPECT_EQ(track_shift_state(f.ctx, 1), 0);
  EXPECT_EQ(f.cells(5, 24, 5), "K01xy");
}

}  // namespace

namespace {

struct PageFixture : ShellFixture {
  PageFixture() {
    MenuPage& p = ctx.model.page(2);
    p.title = "Tools";
    p.entry_count = 3;
    const char* titles[] = {"Editor", "Mail", "Compiler"};
    for (int e = 1; e <= 3; ++e) {
      char padded[24];
      // Titles start at column 22, so 23 padded bytes end at column 44, where the selection bar
      // ends too.
      std::snprintf(padded, sizeof padded, "%-23s", titles[e - 1]);
      p.entry(e).title = padded;
    }
    p.entry(1).comment = "text files";
  }
  // The colour number goes into the attribute times 32: colour 7 gives E1 with 1 added, and E5
  // with 5 added for reverse.
  int menu() const { return ctx.side.colours.role[kRoleMenu]; }
};

TEST(MenuPage, ShowsTitleNumberEntriesAndCommentsWithTheSelectionReversed) {
  PageFixture f;
  show_menu_page(f.ctx, 2, 2, true, f.menu());
  EXPECT_EQ(f.cells(19, 2, 5), "Tools");
  EXPECT_EQ(f.code(37, 2), '2');
  // Entry n stands on row 2n + 2 and its comment on the row below, so entry 2 is on row 6.
  EXPECT_EQ(f.cells(15, 4, 13), " ##1## Editor");
  EXPECT_EQ(f.cells(21, 5, 14), "(text files)  ");
  EXPECT_EQ(f.cells(22, 6, 4), "Mail");
  EXPECT_EQ(f.attr(15, 6), f.menu() * 32 + 5);  // reversed from column 15 ...
  EXPECT_EQ(f.attr(44, 6), f.menu() * 32 + 5);  // ... to 44
  EXPECT_EQ(f.attr(15, 4), f.menu() * 32 + 1);
  EXPECT_EQ(f.ctx.shell.highlighted_entry, 2);
  EXPECT_EQ(f.cells(21, 7, 24), std::string(24, ' '));  // empty comment: blank row
}

// Letters count on from 10 as A, so 12 is C.
TEST(MenuPage, PagesTenToFourteenShowALetter) {
  PageFixture f;
  show_menu_page(f.ctx, 12, 1, true, f.menu());
  EXPECT_EQ(f.code(37, 2), 'C');
}

TEST(MenuPage, AnEmptyPageClearsTheBodyOnlyWhenAskedAndHighlightsNothing) {
  PageFixture f;
  f.machine.text.clear('?', 0xE1);
  show_menu_page(f.ctx, 5, 1, false, f.menu());
  EXPECT_EQ(f.cells(15, 4, 5), "?????");
  show_menu_page(f.ctx, 5, 1, true, f.menu());
  EXPECT_EQ(f.cells(15, 4, 32), std::string(32, ' '));
  EXPECT_EQ(f.attr(15, 4), f.menu() * 32 + 1);
}

TEST(MenuPage, AFormerHighlightBeyondTheNewPageIsNotDrawn) {
  PageFixture f;
  // Left over from a longer page: page 2 has only three entries, and restoring entry 7 would write
  // on row 16.
  f.ctx.shell.highlighted_entry = 7;
  f.machine.text.clear('?', 0xE1);
  show_menu_page(f.ctx, 2, 1, false, f.menu());
  EXPECT_EQ(f.cells(15, 16, 7), "???????");  // row of entry 7 untouched
  EXPECT_EQ(f.attr(22, 4), f.menu() * 32 + 5);
  EXPECT_EQ(f.ctx.shell.highlighted_entry, 1);
  highlight_entry(f.ctx, 0, 2, f.menu());  // 0 takes the bar away
  EXPECT_EQ(f.attr(22, 4), f.menu() * 32 + 1);
}

TEST(MenuPage, ALongCommentIsCutBeforeItReachesTheNextEntry) {
  PageFixture f;
  // 23 single bytes and a kanji: the kanji would end past 24 bytes and is left out.
  f.ctx.model.page(2).entry(1).comment = "ABCDEFGHIJKLMNOPQRSTUVW\x88\x9f";
  show_menu_page(f.ctx, 2, 2, true, f.menu());
  // The bracket opens in column 21 and the 23 bytes end in 44, so the closing one is in 45 and 46
  // is blank.
  EXPECT_EQ(f.cells(21, 5, 26), "(ABCDEFGHIJKLMNOPQRSTUVW) ");
  EXPECT_EQ(f.cells(15, 6, 7), " ##2## ");
  f.ctx.model.page(2).entry(1).comment = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  show_menu_page(f.ctx, 2, 2, true, f.menu());
  // Thirty bytes are cut to 24, which puts the closing bracket in column 46.
  EXPECT_EQ(f.cells(21, 5, 26), "(ABCDEFGHIJKLMNOPQRSTUVWX)");
  EXPECT_EQ(f.cells(15, 6, 7), " ##2## ");
}

}  // namespace
