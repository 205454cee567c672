/*
 * Fills the day lists by hand, draws the two schedule panels or sends a key through the
 * scheduler's dispatcher, and reads the result back from the cells of text memory. The key tests
 * never draw again themselves, so they also require the dispatcher to redraw after it changes a
 * view flag. The full list runs its own input loop, so it is read from inside the host's wait
 * call.
 */
#include "features/scheduler/day_window.h"

#include <gtest/gtest.h>

#include <string>

#include "app/main_loop.h"
#include "features/context.h"
#include "screen/text_screen.h"
#include "support/screen_reading.h"
#include "support/test_host.h"

namespace {

// Puts the three colour bits at the top of the byte: colour 5 gives 5 * 32 + 1 = 161. The mask
// keeps the result within 225, so it fits.
constexpr uint8_t attr_of(int colour) { return static_cast<uint8_t>((colour & 7) * 32 + 1); }

// Each role has its own colour, so an attribute or a returned colour shows which role was used.
struct DayWindowFixture : ::testing::Test {
  Machine machine;
  TestHost host;
  Context ctx{machine, host};

  DayWindowFixture() {
    ColourSettings& c = ctx.side.colours;
    c.role[kRoleWindowText] = 7;
    c.role[kRoleWindowTitle] = 5;
    c.role[kRoleMarkerA] = 3;
    c.role[kRoleMarkerD] = 6;
  }
  static void add(DayList& list, const char* time, const char* text) {
    list.items[list.count].time = time;
    list.items[list.count].text = text;
    ++list.count;
  }
  // Upper panel body row r (1-8): columns 48-79.
  std::string upper(int r, int column = 1, int n = 32) const {
    return screen_cells(machine.text, 47 + column, 2 + r, n);
  }
  // The same columns as the upper panel, eleven rows further down.
  std::string lower(int r, int column = 1, int n = 32) const {
    return screen_cells(machine.text, 47 + column, 13 + r, n);
  }
};

// Text without a suffix gets the window text colour, a number in brackets is the colour itself,
// and [A] and [D] go through their marker roles. Brackets holding anything else stay in the text.
TEST_F(DayWindowFixture, SplitTakesOffMarkersAndColourSuffixes) {
  struct Case {
    const char* text;
    const char* display;
    int colour;
  } cases[] = {
      {"plain", "plain", 7},
      {"@carried[2]*", "carried", 2},
      {"*starred**", "starred", 7},
      {"two digits[12]", "two digits", 12},
      {"marker[A]**", "marker", 3},
      {"marker[D]", "marker", 6},
      {"not a colour[x]", "not a colour[x]", 7},
      {"range[-]", "range[-]", 7},
      {"\x81[\x81]", "\x81[\x81]", 7},  // the brackets are second bytes of two kanji
  };
  for (const Case& c : cases) {
    // Room for 42 bytes of text and the terminator.
    char display[43];
    EXPECT_EQ(split_item_text(ctx, c.text, display), c.colour) << c.text;
    EXPECT_STREQ(display, c.display) << c.text;
  }
}

// Rows 2 to 7 hold six items and row 8 the paging word, so twelve items make exactly two pages.
TEST_F(DayWindowFixture, TwelveItemsPageWithMoreAndBack) {
  DayList& today = ctx.days.today;
  for (int i = 1; i <= 12; ++i) add(today, "10:00", ("item " + std::to_string(i)).c_str());
  draw_schedule_panel(ctx, 0);
  EXPECT_EQ(upper(2, 7, 6), "item 1");
  EXPECT_EQ(upper(7, 7, 6), "item 6");
  EXPECT_EQ(upper(8, 26, 4), "more");
  EXPECT_EQ(screen_attr(machine.text, 47 + 26, 10), attr_of(5));

  LoopPass pass;
  pass.key = '*';
  ASSERT_TRUE(dispatch_scheduler_keys(ctx, pass));
  EXPECT_TRUE(ctx.model.view.schedule_second_half[0]);
  EXPECT_EQ(upper(2, 7, 6), "item 7");
  EXPECT_EQ(upper(7, 7, 7), "item 12");
  EXPECT_EQ(upper(8, 26, 4), "back");
}

// Seven items are stored but six are visible, which fits one page: row 8 stays blank. Drawing
// ignores the set flag without clearing it, which is why the key then turns it from true to false.
TEST_F(DayWindowFixture, HiddenReferencesDoNotCountTowardsPaging) {
  DayList& today = ctx.days.today;
  add(today, "08:00", "[menu]!quiet!");
  for (int i = 1; i <= 6; ++i) add(today, "10:00", ("item " + std::to_string(i)).c_str());
  ctx.model.view.schedule_second_half[0] = true;  // falls back to page 0
  draw_schedule_panel(ctx, 0);
  EXPECT_EQ(upper(2, 7, 6), "item 1");
  EXPECT_EQ(upper(7, 7, 6), "item 6");
  EXPECT_EQ(upper(8), std::string(32, ' '));
  // "*" still toggles the flag (the list holds seven items) but the page stays the same.
  LoopPass pass;
  pass.key = '*';
  ASSERT_TRUE(dispatch_scheduler_keys(ctx, pass));
  EXPECT_FALSE(ctx.model.view.schedule_second_half[0]);
  EXPECT_EQ(upper(2, 7, 6), "item 1");
}

// A time of five stars is drawn as blanks, while stars that only pad a shorter time stay. Text
// starts in column 7 and is cut after 24 bytes; a kanji that would straddle that limit is dropped
// whole, leaving 23.
TEST_F(DayWindowFixture, TimesAndTextsAreCutForThePanel) {
  DayList& today = ctx.days.today;
  add(today, "*****", "no time");
  add(today, "930**", "short time");
  add(today, "11:00", "abcdefghijklmnopqrstuvwxyz0123");
  add(today, "12:00", "abcdefghijklmnopqrstuvw\x88\xa4xyz");  // a kanji at bytes 24-25
  draw_schedule_panel(ctx, 0);
  EXPECT_EQ(upper(2, 1, 13), "      no time");
  EXPECT_EQ(upper(3, 1, 6), "930** ");
  EXPECT_EQ(upper(4, 7, 26), "abcdefghijklmnopqrstuvwx  ");
  EXPECT_EQ(upper(5, 7, 25), "abcdefghijklmnopqrstuvw  ");
}

TEST_F(DayWindowFixture, SwapPutsTomorrowAboveAndTheFullListShowsWholeTexts) {
  add(ctx.days.today, "09:00", "today thing");
  add(ctx.days.tomorrow, "10:00", "tomorrow thing");
  LoopPass pass;
  pass.key = ',';
  ASSERT_TRUE(dispatch_scheduler_keys(ctx, pass));
  EXPECT_TRUE(ctx.model.view.schedule_windows_swapped);
  // Japanese titles: tomorrow's (明日) above, today's (今日) below.
  EXPECT_EQ(machine.text.code[TextVram::index(58, 2)], sjis_cell_code(0x96, 0xBE));   // 明
  EXPECT_EQ(machine.text.code[TextVram::index(58, 13)], sjis_cell_code(0x8D, 0xA1));  // 今
  EXPECT_EQ(upper(2, 7, 14), "tomorrow thing");
  EXPECT_EQ(lower(2, 7, 11), "today thing");
}

TEST_F(DayWindowFixture, FullListShowsHiddenItemsAndWholeTexts) {
  add(ctx.days.today, "08:00", "[menu]!quiet");
  add(ctx.days.today, "09:00", "abcdefghijklmnopqrstuvwxyz0123[2]*");
  // show_full_day_list returns only after its window is done, so the rows are copied during the
  // first wait, while they are still on screen. ESC is queued after the copy, and again on any
  // further wait, so the loop cannot run out of keys.
  struct Snap : TestHost {
    std::string row1, row2;
    uint8_t attr2 = 0;
    void wait_for_input(Machine& m) override {
      if (row1.empty()) {
        row1 = screen_cells(m.text, 14, 6, 20);  // window rows 3 and 4, from column 1
        row2 = screen_cells(m.text, 14, 7, 40);
        // Column 21 is the first cell of the text: the row starts at 14 with a blank, five cells
        // of time and another blank.
        attr2 = m.text.attr[TextVram::index(21, 7)];
      }
      keys.push_back(0x1B);
      TestHost::wait_for_input(m);
    }
  };
  Machine m2;
  Snap snap;
  Context c2{m2, snap};
  // The second context starts empty, so it needs the colours and the items of the first.
  c2.side = ctx.side;
  c2.days = ctx.days;
  show_full_day_list(c2, 0);
  EXPECT_EQ(snap.row1, " 08:00 [menu]!quiet ");
  // All 30 characters appear, where the panel would stop at 24; only the colour suffix and the
  // star are gone.
  EXPECT_EQ(snap.row2, " 09:00 abcdefghijklmnopqrstuvwxyz0123   ");
  EXPECT_EQ(snap.attr2, attr_of(2));
  EXPECT_EQ(c2.screen.main_screen_clear, 1);
}

}  // namespace
