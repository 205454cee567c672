/*
 * Paints boxes, lines and single pixels into the pixel array of ctx.machine.graphics and controls
 * its palette and visibility. The drawing functions clip or reject coordinates first, because the
 * shared row filler checks nothing. A call that changes something adds one to generation, however
 * many pixels it touched, and box, horizontal-line and clear operations also mark the changed area
 * dirty. Start-up and exit are put together from the clear, palette and on/off functions.
 */
#include "screen/drawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "screen/screen_context.h"

namespace {

// Callers mark what they drew as changed, once per operation.
void fill_row(GraphicsPlanes& g, int x1, int x2, int y, int colour) {
  // Both ends are included, hence the + 1. The caller must pass x1 <= x2 and a row on the screen,
  // since a negative count would become a huge size. Only the low four colour bits are stored, so
  // 17 paints colour 1.
  std::memset(&g.pixel[y * kGraphicsWidth + x1], colour & 15, x2 - x1 + 1);
}

}  // namespace

void fill_box(ScreenContext& ctx, int x1, int y1, int x2, int y2, int colour) {
  if (y1 > kGraphicsHeight - 1) return;
  if (y1 < 0) y1 = 0;
  // Tested after the top edge is clamped, so it also rejects a box wholly above the screen: rows
  // -9 to -3 become 0 to -3 and nothing is drawn.
  if (y2 < y1) return;
  if (y2 > kGraphicsHeight - 1) y2 = kGraphicsHeight - 1;
  if (x1 > kGraphicsWidth - 1) return;
  if (x1 < 0) x1 = 0;
  if (x2 < x1) return;
  if (x2 > kGraphicsWidth - 1) x2 = kGraphicsWidth - 1;
  GraphicsPlanes& g = ctx.machine.graphics;
  for (int y = y1; y <= y2; ++y) fill_row(g, x1, x2, y, colour);
  g.mark_dirty(x1, y1, x2, y2);
  ++g.generation;
}

void frame_box(ScreenContext& ctx, int x1, int y1, int x2, int y2, int colour) {
  if (y1 > kGraphicsHeight - 1 || x1 > kGraphicsWidth - 1 || y2 <= y1 || x2 < x1) return;
  GraphicsPlanes& g = ctx.machine.graphics;
  const int cx1 = std::max(x1, 0), cx2 = std::min(x2, kGraphicsWidth - 1);
  // The side columns leave out the two rows painted as top and bottom. For a box on rows 10 and 11
  // the range runs from 11 to 10, so the loop below does nothing.
  const int cy1 = std::max(y1 + 1, 0), cy2 = std::min(y2 - 1, kGraphicsHeight - 1);
  if (cx1 <= cx2) {
    // The unclipped y1 and y2 decide here, so a box cut off by the screen edge gets no line along
    // the cut.
    if (y1 >= 0) fill_row(g, cx1, cx2, y1, colour);
    if (y2 <= kGraphicsHeight - 1 && y2 >= 0) fill_row(g, cx1, cx2, y2, colour);
  }
  for (int y = cy1; y <= cy2; ++y) {
    if (x1 >= 0) g.pixel[y * kGraphicsWidth + x1] = colour & 15;
    if (x2 <= kGraphicsWidth - 1 && x2 >= 0) g.pixel[y * kGraphicsWidth + x2] = colour & 15;
  }
  g.mark_dirty(cx1, std::max(y1, 0), cx2, std::min(y2, kGraphicsHeight - 1));
  ++g.generation;
}

void draw_hline(ScreenContext& ctx, int x1, int x2, int y, int colour) {
  if (y < 0 || y > kGraphicsHeight - 1 || x1 > kGraphicsWidth - 1 || x2 < x1) return;
  if (x1 < 0) x1 = 0;
  if (x2 > kGraphicsWidth - 1) x2 = kGraphicsWidth - 1;
  if (x2 < x1) return;
  fill_row(ctx.machine.graphics, x1, x2, y, colour);
  ctx.machine.graphics.mark_dirty(x1, y, x2, y);
  ++ctx.machine.graphics.generation;
}

void plot_pixel(ScreenContext& ctx, int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kGraphicsWidth || y >= kGraphicsHeight) return;
  ctx.machine.graphics.set(x, y, static_cast<uint8_t>(colour));
  ++ctx.machine.graphics.generation;
}

int read_pixel(ScreenContext& ctx, int x, int y) {
  if (x < 0 || y < 0 || x >= kGraphicsWidth || y >= kGraphicsHeight) return 0;
  return ctx.machine.graphics.at(x, y);
}

void draw_line(ScreenContext& ctx, int x1, int y1, int x2, int y2, int colour) {
  // The display controller draws from the left end (the upper end of a vertical line), so
  // both orders give the same pixels.
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  } else if (x1 == x2 && y2 < y1) {
    std::swap(y1, y2);
  }
  // After the swaps dx is never negative, so the sign of dy and the longer axis pick the
  // direction. A single point takes the first branch with major 0 and plots one pixel.
  const int dx = x2 - x1, dy = y2 - y1;
  // Major and minor steps of the four directions the controller is given.
  int major, minor, major_x, major_y, minor_x, minor_y;
  if (dy <= 0) {
    if (-dy >= dx) {  // steep, upwards
      major = -dy, minor = dx, major_x = 0, major_y = -1, minor_x = 1, minor_y = 0;
    } else {  // shallow, upwards
      major = dx, minor = -dy, major_x = 1, major_y = 0, minor_x = 0, minor_y = -1;
    }
  } else if (dx >= dy) {  // shallow, downwards
    major = dx, minor = dy, major_x = 1, major_y = 0, minor_x = 0, minor_y = 1;
  } else {  // steep, downwards
    major = dy, minor = dx, major_x = 0, major_y = 1, minor_x = 1, minor_y = 0;
  }
  GraphicsPlanes& g = ctx.machine.graphics;
  const uint8_t bits = static_cast<uint8_t>(colour & 7);
  // Integer error term: the major axis advances on each pass, the minor one only when d >= 0. From
  // (0,0) to (4,2), d starts at 0 with steps -4 and +4, which plots (0,0), (1,1), (2,1), (3,2),
  // (4,2).
  int d = 2 * minor - major;
  const int d_step = 2 * (minor - major), d_stay = 2 * minor;
  int x = x1, y = y1;
  for (int i = 0; i <= major; ++i) {
    // Points are tested one by one instead of clipping the ends, since a moved end could change
    // the slope and with it the visible pixels.
    if (x >= 0 && y >= 0 && x < kGraphicsWidth && y < kGraphicsHeight)
      g.set(x, y, static_cast<uint8_t>((g.at(x, y) & 8) | bits));  // intensity plane untouched
    x += major_x;
    y += major_y;
    if (d >= 0) {
      x += minor_x;
      y += minor_y;
      d += d_step;
    } else {
      d += d_stay;
    }
  }
  ++g.generation;
}

void set_palette(ScreenContext& ctx, const Palette& palette) {
  // Pixels hold palette indices, so new colours need no redrawing; only generation records the
  // change.
  ctx.machine.graphics.palette = palette;
  ++ctx.machine.graphics.generation;
}

void clear_graphics(ScreenContext& ctx) {
  ctx.machine.graphics.pixel.fill(0);
  ctx.machine.graphics.mark_all_dirty();
  ++ctx.machine.graphics.generation;
}

void graphics_on(ScreenContext& ctx) {
  ctx.machine.graphics.shown = true;
  ctx.machine.graphics.sixteen_colours = true;
  ++ctx.machine.graphics.generation;
}

void graphics_off(ScreenContext& ctx) {
  ctx.machine.graphics.shown = false;
  ctx.machine.graphics.sixteen_colours = false;
  ++ctx.machine.graphics.generation;
}

void init_graphics(ScreenContext& ctx) {
  GraphicsPlanes& g = ctx.machine.graphics;
  g.draw_page = 0;
  g.display_page = 0;
  // Pixels and palette are set before the display is switched on, so it never shows old contents.
  clear_graphics(ctx);
  set_palette(ctx, default_palette());
  graphics_on(ctx);
}

void restore_graphics(ScreenContext& ctx) {
  GraphicsPlanes& g = ctx.machine.graphics;
  clear_graphics(ctx);
  graphics_off(ctx);
  g.draw_page = 0;
  g.display_page = 0;
  set_palette(ctx, default_palette());
  g.sixteen_colours = false;  // the machine's standard eight colours
}
