#pragma once
// Drawing on the 640 x 400 graphics planes of ctx.machine.graphics. Pixels are 0-based; colours
// are palette indices 0-15.
#include "platform/graphics.h"

struct Context;

// Every pixel of the clipped rectangle takes the colour.
void fill_box(Context& ctx, int x1, int y1, int x2, int y2, int colour);
// A one-pixel outline; needs at least two rows. Sides that lie off the screen are left out.
void frame_box(Context& ctx, int x1, int y1, int x2, int y2, int colour);
void draw_hline(Context& ctx, int x1, int x2, int y, int colour);
// Off-screen points are ignored.
void plot_pixel(Context& ctx, int x, int y, int colour);
// 0 for an off-screen point.
int read_pixel(Context& ctx, int x, int y);
// A straight line, both ends included, in colour 0-7: the intensity bit of each pixel is kept.
// The same pixels are drawn whichever end comes first.
void draw_line(Context& ctx, int x1, int y1, int x2, int y2, int colour);
void set_palette(Context& ctx, const Palette& palette);
void clear_graphics(Context& ctx);
void graphics_on(Context& ctx);
void graphics_off(Context& ctx);
// Start-up: a cleared 16-colour screen showing page 0 with the default palette.
void init_graphics(Context& ctx);
// Exit: cleared, hidden, back to the 8 standard colours.
void restore_graphics(Context& ctx);
