#include "features/mouse/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "features/header/header.h"
#include "screen/panels.h"
#include "screen/screen_fixture.h"

namespace {

struct HitCase {
  int x, y;
  bool ten_keys;
  MouseCode code;
};

TEST(MenuHitCode, PixelsMapToTheRegionsOfTheMainScreen) {
  const HitCase cases[] = {
      // function-key boxes: five-key mode, ten-key mode and the gaps between them
      {470, 370, false, 25},
      {470, 370, true, 18},
      {20, 365, false, 11},
      {90, 385, false, 11},
      {91, 370, false, 0},
      {372, 370, false, 15},
      {28, 370, true, 11},
      {74, 370, true, 11},
      {75, 370, true, 0},
      {348, 370, true, 16},
      {614, 370, true, 20},
      {300, 364, true, 0},
      {300, 370, true, 0},
      // entry lines: from the middle of the row above the title to the middle of the comment
      {200, 40, false, 1},
      {200, 71, false, 1},
      {200, 72, false, 2},
      {200, 103, false, 2},
      {200, 296, false, 9},
      {200, 327, false, 9},
      {200, 328, false, 0},
      {200, 340, false, 0},
      {111, 100, false, 0},
      {352, 100, false, 0},
      // title bar halves, header boxes, clock quarters
      {112, 15, false, 30},
      {229, 32, false, 30},
      {230, 15, false, 31},
      {351, 20, false, 31},
      {20, 175, false, 51},
      {53, 208, false, 51},
      {55, 190, false, 0},
      {56, 175, false, 52},
      {90, 250, false, 53},
      {20, 60, false, 55},
      {20, 17, false, 56},
      {50, 100, false, 58},
      {20, 124, false, 57},
      {56, 124, false, 59},
      {20, 174, false, 60},
      {90, 174, false, 61},
      // right panels: title bars, bottom lines, key-help lines, calendar quarters
      {368, 191, false, 54},
      {622, 32, false, 26},
      {537, 146, false, 90},
      {614, 335, false, 91},
      {401, 223, false, 220},
      {423, 252, false, 221},
      {400, 223, false, 200},
      {376, 303, false, 205},
      {513, 287, false, 222},
      {536, 287, false, 214},
      {512, 287, false, 214},
      {495, 230, false, 0},
      {496, 230, false, 210},
      {614, 316, false, 215},
      {368, 41, false, 70},
      {489, 155, false, 72},
      {501, 97, false, 71},
      {622, 100, false, 73},
      {495, 60, false, 0},
      {0, 0, false, 0},
  };
  for (const HitCase& c : cases)
    EXPECT_EQ(menu_hit_code_at(c.x, c.y, c.ten_keys), c.code)
        << c.x << "," << c.y << (c.ten_keys ? " ten" : "");
}

TEST(MouseButtons, BothDriverConventionsAreRead) {
  struct Case {
    uint16_t ax, bx;
    bool left, right;
  };
  const Case cases[] = {
      {0xFFFF, 0, true, false}, {0, 0xFFFF, false, true}, {0xFFFF, 0xFFFF, true, true}, {0, 0, false, false},
      {3, 1, true, false},      {3, 2, false, true},      {3, 3, false, false},         {3, 0, false, false},
  };
  for (const Case& c : cases) {
    MouseRegisters r;
    r.ax = c.ax;
    r.bx = c.bx;
    bool left = !c.left, right = !c.right;
    read_mouse_buttons(r, left, right);
    EXPECT_EQ(left, c.left) << c.ax << "/" << c.bx;
    EXPECT_EQ(right, c.right) << c.ax << "/" << c.bx;
  }
}

TEST(DialogMaps, RegionsGiveTheirValues) {
  EXPECT_EQ(yes_no_hit(217, 208, 0), 1);
  EXPECT_EQ(yes_no_hit(327, 224, 0), 0);
  EXPECT_EQ(yes_no_hit(280, 215, 0), 2);
  EXPECT_EQ(yes_no_hit(230, 230, 0), 2);  // the other row
  EXPECT_EQ(yes_no_hit(230, 230, 1), 1);
  EXPECT_EQ(list_row_hit(112, 81, 10), 1);
  EXPECT_EQ(list_row_hit(230, 304, 10), 14);
  EXPECT_EQ(list_row_hit(231, 81, 10), 0);
  EXPECT_EQ(list_row_hit(200, 305, 10), 0);
  EXPECT_EQ(seven_row_hit(330, 81), 1);
  EXPECT_EQ(seven_row_hit(200, 97), 0);
  EXPECT_EQ(seven_row_hit(200, 273), 7);
  EXPECT_EQ(line_input_hit(120, 150), 3);
  EXPECT_EQ(line_input_hit(528, 209), 1);
  EXPECT_EQ(line_input_hit(300, 161), 2);
  EXPECT_EQ(line_input_hit(529, 170), 2);
  EXPECT_EQ(list_half_hit(104, 64), 1);
  EXPECT_EQ(list_half_hit(585, 367), 2);
  EXPECT_EQ(list_half_hit(586, 100), 0);
  EXPECT_EQ(environment_settings_hit(104, 48), -1);
  EXPECT_EQ(environment_settings_hit(208, 80), 0);
  EXPECT_EQ(environment_settings_hit(480, 96), 2);  // the third column starts 16 earlier
  EXPECT_EQ(environment_settings_hit(400, 96), 1);
  EXPECT_EQ(environment_settings_hit(529, 96), -2);
  EXPECT_EQ(environment_settings_hit(480, 120), 5);
  EXPECT_EQ(environment_settings_hit(500, 150), 11);
  EXPECT_EQ(environment_settings_hit(335, 161), -3);
  EXPECT_EQ(environment_settings_hit(528, 192), 14);
  EXPECT_EQ(environment_settings_hit(100, 100), -2);
  EXPECT_EQ(settings_form_hit(50, 50, 9), -2);
  EXPECT_EQ(settings_form_hit(354, 176, 9), 1);
  EXPECT_EQ(settings_form_hit(354, 176, 11), -2);
  EXPECT_EQ(settings_form_hit(520, 224, 11), 2);
  EXPECT_EQ(settings_form_hit(300, 208, 11), -2);
  EXPECT_EQ(settings_form_hit(409, 80, 9), 3);
  EXPECT_EQ(settings_form_hit(535, 122, 11), 4);
}

class MouseTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    machine->graphics.shown = true;
    run_idle_tick(ctx, TickMode::activity);  // the first tick paints the clock; later ones in the same second do not
    machine->mouse.installed = true;
    ctx.model.settings.mouse = true;
    // A pattern in which every pixel differs from its neighbours' colours, so any stray or
    // misplaced pixel shows.
    for (int y = 0; y < kGraphicsHeight; ++y)
      for (int x = 0; x < kGraphicsWidth; ++x)
        machine->graphics.set(x, y, static_cast<uint8_t>((x * 3 + y * 5) % 14 + 1));
    before = machine->graphics.pixel;
    init_mouse(ctx);
  }
  void move_to(int x, int y) {
    set_mouse_position(ctx, x, y);
    poll_mouse(ctx, true);
  }
  int changed_pixels() const {
    int n = 0;
    for (std::size_t i = 0; i < before.size(); ++i) n += before[i] != machine->graphics.pixel[i];
    return n;
  }
  bool planes_unchanged() const { return machine->graphics.pixel == before; }
  decltype(GraphicsPlanes::pixel) before{};
};

TEST_F(MouseTest, WithoutADriverTheMouseIsSwitchedOff) {
  machine->mouse.installed = false;
  init_mouse(ctx);
  EXPECT_FALSE(ctx.model.settings.mouse);
}

TEST_F(MouseTest, RangesWhileRunningAndAfterRelease) {
  set_mouse_position(ctx, 700, 500);
  poll_mouse(ctx, false);
  EXPECT_EQ(ctx.model.view.mouse_x, 628);
  EXPECT_EQ(ctx.model.view.mouse_y, 383);
  EXPECT_LT(machine->mouse.visible, 0);  // the driver's own pointer stays hidden
  release_mouse(ctx);
  EXPECT_EQ(machine->mouse.max_x, 639);
  EXPECT_EQ(machine->mouse.max_y, 399);
  EXPECT_TRUE(planes_unchanged());  // a poll without drawing leaves the planes alone
}

TEST_F(MouseTest, PollReadsButtonsAndPosition) {
  machine->mouse.x = 100, machine->mouse.y = 50;
  machine->mouse.right = true;
  poll_mouse(ctx, false);
  EXPECT_EQ(ctx.model.view.mouse_x, 100);
  EXPECT_EQ(ctx.model.view.mouse_y, 50);
  EXPECT_FALSE(ctx.mouse.left);
  EXPECT_TRUE(ctx.mouse.right);
}

TEST_F(MouseTest, ArrowIsDrawnInOutlineAndFill) {
  move_to(100, 100);
  EXPECT_EQ(pixel(100, 100), 0);  // the hot spot is outline
  EXPECT_EQ(pixel(100, 112), 0);
  EXPECT_EQ(pixel(109, 108), 0);  // end of the diagonal edge
  EXPECT_EQ(pixel(101, 101), 15);
  EXPECT_EQ(pixel(105, 108), 15);
  EXPECT_EQ(pixel(106, 109), 0);                                   // the line under the head
  EXPECT_EQ(pixel(107, 115), 0);                                   // the foot of the tail
  EXPECT_EQ(pixel(106, 111), 15);                                  // inside the tail
  EXPECT_EQ(pixel(110, 100), before[100 * kGraphicsWidth + 110]);  // right of the head
  // nothing outside the 11 x 18 box changed
  for (int y = 0; y < kGraphicsHeight; ++y)
    for (int x = 0; x < kGraphicsWidth; ++x)
      if (x < 100 || x > 110 || y < 100 || y > 117) {
        ASSERT_EQ(pixel(x, y), before[y * kGraphicsWidth + x]) << x << "," << y;
      }
  EXPECT_TRUE(machine->mouse.arrow_drawn);
  EXPECT_EQ(machine->mouse.arrow_under[0], before[100 * kGraphicsWidth + 100]);
}

TEST_F(MouseTest, MovingAndHidingRestoreThePlanesExactly) {
  move_to(100, 100);
  move_to(104, 103);  // overlapping the old position
  const int drawn = changed_pixels();
  EXPECT_GT(drawn, 40);
  EXPECT_LE(drawn, 11 * 18);
  draw_mouse_cursor(ctx, 1);
  EXPECT_TRUE(planes_unchanged());
  EXPECT_FALSE(machine->mouse.arrow_drawn);
  draw_mouse_cursor(ctx, 1);  // a second hide in a row
  EXPECT_TRUE(planes_unchanged());
  // after a hide the pointer stays away until it moves or is shown
  poll_mouse(ctx, true);
  EXPECT_TRUE(planes_unchanged());
  draw_mouse_cursor(ctx, 2);
  EXPECT_EQ(changed_pixels(), drawn);
}

TEST_F(MouseTest, AHideBeforeTheFirstDrawPaintsNothing) {
  draw_mouse_cursor(ctx, 1);
  EXPECT_TRUE(planes_unchanged());
}

TEST_F(MouseTest, DrawingUnderTheHiddenPointerIsKeptWhenItShowsAgain) {
  move_to(200, 200);
  draw_mouse_cursor(ctx, 1);
  for (int y = 195; y < 230; ++y)
    for (int x = 195; x < 230; ++x) machine->graphics.set(x, y, 9);
  before = machine->graphics.pixel;
  draw_mouse_cursor(ctx, 2);
  EXPECT_EQ(pixel(200, 200), 0);
  move_to(300, 300);  // the old spot gets the new drawing back, not the pixels of before it
  for (int y = 200; y < 218; ++y)
    for (int x = 200; x < 211; ++x) ASSERT_EQ(pixel(x, y), 9) << x << "," << y;
}

TEST_F(MouseTest, PanelDrawingHidesAndShowsThePointer) {
  move_to(120, 50);
  draw_panel(ctx, 100, 40, 200, 80, 3);
  // the arrow is on top of the new panel, and the save-under holds the panel
  EXPECT_EQ(pixel(120, 50), 0);
  EXPECT_EQ(pixel(121, 51), 15);
  draw_mouse_cursor(ctx, 1);
  EXPECT_EQ(pixel(121, 51), 3);
}

TEST_F(MouseTest, PointerAtTheBottomEdgeIsClipped) {
  move_to(628, 383);
  draw_mouse_cursor(ctx, 1);
  EXPECT_TRUE(planes_unchanged());
}

}  // namespace
