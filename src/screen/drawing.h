#pragma once
// Drawing on the 640 x 400 graphics planes of ctx.machine.graphics. Pixels are 0-based; colours
// are palette indices 0-15.
#include "platform/graphics.h"

struct ScreenContext;

// Every pixel of the clipped rectangle takes the colour.
void fill_box(ScreenContext& ctx, int x1, int y1, int x2, int y2, int colour);
// A one-pixel outline; needs at least two rows. Sides that lie off the screen are left out.
void frame_box(ScreenContext& ctx, int x1, int y1, int x2, int y2, int colour);
void draw_hline(ScreenContext& ctx, int x1, int x2, int y, int colour);
// Off-screen points are ignored.
void plot_pixel(ScreenContext& ctx, int x, int y, int colour);
// 0 for an off-screen point.
int read_pixel(ScreenContext& ctx, int x, int y);
// A straight line, both ends included, in colour 0-7: the intensity bit of each pixel is kept.
// The same pixels are drawn whichever end comes first.
void draw_line(ScreenContext& ctx, int x1, int y1, int x2, int y2, int colour);
void set_palette(ScreenContext& ctx, const Palette& palette);
void clear_graphics(ScreenContext& ctx);
void graphics_on(ScreenContext& ctx);
void graphics_off(ScreenContext& ctx);
// Start-up: a cleared 16-colour screen showing page 0 with the default palette.
void init_graphics(ScreenContext& ctx);
// Exit: cleared, hidden, back to the 8 standard colours.
void restore_graphics(ScreenContext& ctx);
