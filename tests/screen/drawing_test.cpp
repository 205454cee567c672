/*
 * Draws boxes, frames, lines and points on the virtual graphics screen and inspects the resulting
 * pixels. Most checks reduce the screen to the number of pixels of one colour, some also to the
 * smallest box around them, so stray pixels show up as well as absent ones. These counts cover the
 * whole picture, which is why the table loops clear the screen before each case.
 */
#include "screen/drawing.h"

#include <algorithm>
#include <climits>

#include "screen_fixture.h"

namespace {

// The defaults describe a picture without the colour, so {} in a table means "nothing drawn". The
// extreme start values let the first pixel found set all four sides.
struct Bounds {
  int count = 0, x1 = INT_MAX, y1 = INT_MAX, x2 = -1, y2 = -1;
  // Compares the count along with the four sides, so a box with a hole in it does not pass for a
  // full one.
  bool operator==(const Bounds&) const = default;
};

}  // namespace

class GraphicsTest : public ScreenTest {
 protected:
  Bounds bounds_of(int colour) const {
    Bounds b;
    for (int y = 0; y < kGraphicsHeight; ++y)
      for (int x = 0; x < kGraphicsWidth; ++x)
        if (pixel(x, y) == colour) {
          ++b.count;
          b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
          b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
        }
    if (b.count == 0) b = Bounds{};
    return b;
  }
};

// A box is cut to the part on the screen: -5 to 3 leaves 0 to 3 on each axis, 16 pixels, and
// 630,390 to 700,500 leaves 10 by 10. Corners in the wrong order draw nothing; they are not
// swapped.
TEST_F(GraphicsTest, FillBoxClipping) {
  struct Case {
    int x1, y1, x2, y2;
    Bounds expected;
  } cases[] = {
      {-5, -5, 3, 3, {16, 0, 0, 3, 3}},
      {10, 10, 9, 20, {}},
      {3, 0, 12, 0, {10, 3, 0, 12, 0}},
      {630, 390, 700, 500, {100, 630, 390, 639, 399}},
      {640, 0, 700, 10, {}},
      {0, 400, 10, 410, {}},
      {-10, -10, -1, -1, {}},
      {0, 0, 639, 399, {640 * 400, 0, 0, 639, 399}},
  };
  for (const Case& c : cases) {
    clear_graphics(ctx);
    fill_box(ctx, c.x1, c.y1, c.x2, c.y2, 11);
    EXPECT_EQ(bounds_of(11), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

// A side that lies off the screen is left out, not moved to the edge. The full frame has 11 + 11
// pixels in its rows and 9 + 9 between them, 40; the one from 600 to 700 has 40 + 40 + 9 = 89.
TEST_F(GraphicsTest, FrameBoxClipping) {
  struct Case {
    int x1, y1, x2, y2;
    int count;
  } cases[] = {
      {0, 0, 10, 0, 0},        // one row only
      {10, 10, 20, 20, 40},    // all four sides
      {10, 10, 20, 11, 22},    // two rows, no column pixels between
      {600, 10, 700, 20, 89},  // top and bottom clipped at 639, left side, no right side
      {-5, 10, 20, 20, 51},    // no left side
      {-5, -5, 700, 500, 0},   // every side off the screen
      {10, -5, 20, 5, 21},     // bottom row and the columns from row 0
  };
  for (const Case& c : cases) {
    clear_graphics(ctx);
    frame_box(ctx, c.x1, c.y1, c.x2, c.y2, 10);
    EXPECT_EQ(count_pixels(10), c.count) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
  clear_graphics(ctx);
  frame_box(ctx, 600, 10, 700, 20, 10);
  EXPECT_EQ(pixel(639, 10), 10);
  // The cut right side must not reappear in the last column, although the top row does reach it at
  // y 10.
  EXPECT_EQ(pixel(639, 15), 0);
  EXPECT_EQ(pixel(600, 15), 10);
}

// Both ends belong to the line, so 5 to 5 is one pixel, while 10 to 5 draws nothing.
TEST_F(GraphicsTest, HorizontalLineClipping) {
  struct Case {
    int x1, x2, y;
    Bounds expected;
  } cases[] = {
      {0, 10, 400, {}}, {0, 10, -1, {}},   {-5, 700, 0, {640, 0, 0, 639, 0}},
      {10, 5, 3, {}},   {640, 700, 3, {}}, {5, 5, 399, {1, 5, 399, 5, 399}},
  };
  for (const Case& c : cases) {
    clear_graphics(ctx);
    draw_hline(ctx, c.x1, c.x2, c.y, 3);
    EXPECT_EQ(bounds_of(3), c.expected) << c.x1 << "-" << c.x2 << " y " << c.y;
  }
}

TEST_F(GraphicsTest, PixelsReadBackAndOffScreenPointsAreHarmless) {
  fill_box(ctx, 100, 100, 120, 110, 11);
  EXPECT_EQ(read_pixel(ctx, 110, 105), 11);
  EXPECT_EQ(read_pixel(ctx, 99, 105), 0);
  plot_pixel(ctx, 639, 399, 15);
  EXPECT_EQ(read_pixel(ctx, 639, 399), 15);
  plot_pixel(ctx, -1, 5, 15);
  plot_pixel(ctx, 640, 5, 15);
  EXPECT_EQ(read_pixel(ctx, 700, 500), 0);
  // Still the single pixel from the corner: the two plots beside the screen did not end up in a
  // neighbouring row.
  EXPECT_EQ(count_pixels(15), 1);
}

TEST_F(GraphicsTest, LinesDrawTheSamePixelsInBothDirections) {
  // The slopes include ties: from (10,10) to (5,20) x moves half a pixel per row, and there the
  // rounding could depend on the direction.
  const int lines[][4] = {{10, 10, 5, 20},  {0, 0, 30, 7},    {0, 7, 30, 0},    {5, 5, 9, 40},
                          {5, 40, 9, 5},    {20, 20, 20, 50}, {20, 20, 60, 20}, {10, 10, 20, 20},
                          {10, 20, 20, 10}, {7, 7, 7, 7}};
  for (const auto& l : lines) {
    clear_graphics(ctx);
    draw_line(ctx, l[0], l[1], l[2], l[3], 7);
    const auto forward = machine->graphics.pixel;
    clear_graphics(ctx);
    draw_line(ctx, l[2], l[3], l[0], l[1], 7);
    EXPECT_TRUE(forward == machine->graphics.pixel) << l[0] << "," << l[1] << " - " << l[2] << "," << l[3];
    // Both ends are drawn, one pixel per step of the longer axis, all inside the box.
    EXPECT_EQ(pixel(l[0], l[1]), 7);
    EXPECT_EQ(pixel(l[2], l[3]), 7);
    // (10,10) to (5,20) has a longer axis of 10 and so 11 pixels; the line from (7,7) to itself
    // has 0 and so one.
    const int major = std::max(std::abs(l[2] - l[0]), std::abs(l[3] - l[1]));
    const Bounds b = bounds_of(7);
    EXPECT_EQ(b.count, major + 1);
    EXPECT_EQ(b.x1, std::min(l[0], l[2]));
    EXPECT_EQ(b.y2, std::max(l[1], l[3]));
  }
}

// A line replaces the low three bits of a pixel and leaves bit 3: over 10 (8 + 2), colour 5 gives
// 8 + 5 = 13, over 2 it gives 5.
TEST_F(GraphicsTest, LinesWriteThreePlanesAndKeepTheIntensityBit) {
  fill_box(ctx, 0, 0, 50, 9, 10);   // intensity + red
  fill_box(ctx, 0, 10, 50, 20, 2);  // red only
  draw_line(ctx, 5, 5, 5, 15, 5);   // blue + green
  EXPECT_EQ(pixel(5, 5), 13);       // red cleared, intensity kept
  EXPECT_EQ(pixel(5, 15), 5);
  draw_line(ctx, 20, 5, 20, 15, 13);  // only the low three bits count
  EXPECT_EQ(pixel(20, 5), 13);
  EXPECT_EQ(pixel(20, 15), 5);
  EXPECT_EQ(pixel(6, 5), 10);
}

// The picture and the palette are disturbed before each of the two calls, so the checks show that
// the call itself resets them.
TEST_F(GraphicsTest, StartUpAndExitStates) {
  fill_box(ctx, 0, 0, 10, 10, 4);
  Palette odd{};
  set_palette(ctx, odd);
  init_graphics(ctx);
  EXPECT_TRUE(machine->graphics.shown);
  EXPECT_TRUE(machine->graphics.sixteen_colours);
  EXPECT_EQ(machine->graphics.display_page, 0);
  EXPECT_EQ(machine->graphics.draw_page, 0);
  EXPECT_EQ(machine->graphics.palette, default_palette());
  EXPECT_EQ(count_pixels(0), 640 * 400);
  fill_box(ctx, 0, 0, 10, 10, 4);
  set_palette(ctx, odd);
  restore_graphics(ctx);
  EXPECT_FALSE(machine->graphics.shown);
  EXPECT_FALSE(machine->graphics.sixteen_colours);
  EXPECT_EQ(machine->graphics.palette, default_palette());
  EXPECT_EQ(count_pixels(0), 640 * 400);
}
