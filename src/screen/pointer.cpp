/*
 * Keeps a software arrow on the graphics planes and turns pointer positions into dialog answers.
 * Driver calls share the one register block in MouseState; a poll moves the results into the view
 * state and the button flags, then may redraw the arrow. The pixels under the arrow are saved
 * before it is drawn, so code that paints there must hide it first (mode 1) and show it afterwards
 * (mode 2). Drawing it also runs the idle tick as activity unless activity_off is set.
 */
#include "screen/pointer.h"

#include <algorithm>

#include "screen/drawing.h"
#include "screen/screen_context.h"

namespace {

constexpr int kW = MouseDriver::kArrowWidth;
constexpr int kH = MouseDriver::kArrowHeight;

// The range the program keeps the pointer in while it runs: the arrow stays on the screen.
constexpr int kRunningMaxX = 628;
// The lowest pixel draw_arrow paints is y + 15, so at 383 it lands on row 398.
constexpr int kRunningMaxY = 383;

void call_with(ScreenContext& ctx, int function, int cx, int dx) {
  ctx.mouse.regs.cx = static_cast<uint16_t>(cx);
  ctx.mouse.regs.dx = static_cast<uint16_t>(dx);
  mouse_call(ctx, function);
}

void set_ranges(ScreenContext& ctx, int max_x, int max_y) {
  call_with(ctx, 0x07, 0, max_x);
  call_with(ctx, 0x08, 0, max_y);
  call_with(ctx, 0x10, 0, max_x);
  call_with(ctx, 0x11, 0, max_y);
}

bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

void save_pixels(ScreenContext& ctx, int x, int y) {
  MouseState& m = ctx.mouse;
  for (int r = 0; r < kH; ++r)
    for (int c = 0; c < kW; ++c)
      m.save_under[r * kW + c] = static_cast<uint8_t>(read_pixel(ctx, x + c, y + r));
}

void restore_pixels(ScreenContext& ctx, int x, int y) {
  const MouseState& m = ctx.mouse;
  for (int r = 0; r < kH; ++r)
    for (int c = 0; c < kW; ++c) plot_pixel(ctx, x + c, y + r, m.save_under[r * kW + c]);
  ctx.machine.mouse.arrow_drawn = false;
}

// Paints only columns x to x + 10 and rows y to y + 15. A pixel outside the saved block would stay
// on the screen when the arrow moves on.
void draw_arrow(ScreenContext& ctx, int x, int y) {
  constexpr int outline = 0, fill = 15;
  for (int i = 0; i <= 12; ++i) plot_pixel(ctx, x, y + i, outline);
  for (int i = 0; i <= 8; ++i) plot_pixel(ctx, x + 1 + i, y + i, outline);
  for (int i = 0; i <= 2; ++i) plot_pixel(ctx, x + 1 + i, y + 12 - i, outline);
  draw_hline(ctx, x + 6, x + 10, y + 9, outline);
  draw_hline(ctx, x + 6, x + 7, y + 15, outline);
  for (int i = 1; i <= 8; ++i) draw_hline(ctx, x + 1, x + i, y + i, fill);
  for (int i = 1; i <= 3; ++i) draw_hline(ctx, x + 1, x + 4 - i, y + 8 + i, fill);
  for (int i = 1; i <= 3; ++i) fill_box(ctx, x + i + 3, y + 2 * i + 7, x + i + 4, y + 2 * i + 8, fill);
  static constexpr int kTail[][2] = {{4, 11}, {4, 12}, {5, 13}, {5, 14}, {6, 10},
                                     {7, 11}, {7, 12}, {8, 13}, {8, 14}};
  for (const auto& p : kTail) plot_pixel(ctx, x + p[0], y + p[1], outline);
}

}  // namespace

void mouse_call(ScreenContext& ctx, int function) {
  ctx.mouse.regs.ax = static_cast<uint16_t>(function);
  mouse_interrupt(ctx.machine.mouse, ctx.mouse.regs);
}

// The reset comes first because it also puts the driver's ranges back to its defaults; AX 0 after
// it means that no driver answered.
void init_mouse(ScreenContext& ctx) {
  mouse_call(ctx, 0x00);
  if (ctx.mouse.regs.ax == 0) {
    // No driver: the run goes on as without a mouse.
    ctx.model.settings.mouse = false;
    return;
  }
  mouse_call(ctx, 0x02);
  set_ranges(ctx, kRunningMaxX, kRunningMaxY);
  ctx.machine.mouse.in_use = true;
}

void release_mouse(ScreenContext& ctx) {
  call_with(ctx, 0x07, 0, 639);
  call_with(ctx, 0x10, 0, 639);
  call_with(ctx, 0x08, 0, 399);
  call_with(ctx, 0x11, 0, 399);
  mouse_call(ctx, 0x00);
  ctx.machine.mouse.in_use = false;
}

void set_mouse_position(ScreenContext& ctx, int x, int y) { call_with(ctx, 0x04, x, y); }

void read_mouse_buttons(const MouseRegisters& regs, bool& left, bool& right) {
  // poll_mouse calls function 03h, so a 3 still in AX means the driver did not write there.
  if (regs.ax == 3) {
    // A driver that leaves AX alone reports the buttons as bits of BX; both at once count
    // as neither.
    left = regs.bx == 1;
    right = regs.bx == 2;
  } else {
    left = regs.ax != 0;
    right = regs.bx != 0;
  }
}

void poll_mouse(ScreenContext& ctx, bool draw) {
  mouse_call(ctx, 0x03);
  const MouseRegisters& r = ctx.mouse.regs;
  ctx.model.view.mouse_x = static_cast<int16_t>(r.cx);
  ctx.model.view.mouse_y = static_cast<int16_t>(r.dx);
  read_mouse_buttons(r, ctx.mouse.left, ctx.mouse.right);
  if (draw) draw_mouse_cursor(ctx, 0);
}

void draw_mouse_cursor(ScreenContext& ctx, int mode) {
  MouseState& m = ctx.mouse;
  const int x = ctx.model.view.mouse_x, y = ctx.model.view.mouse_y;
  if (mode == 1) {
    // The saved pixels are put back only while they hold what lies under the arrow: before
    // the first save, or after a hide, they are stale and would paint over the screen.
    if (!m.need_save) restore_pixels(ctx, m.drawn_x, m.drawn_y);
    m.need_save = true;
    return;
  }
  // What was saved before the drawing may be out of date, so it is saved afresh. The arrow must be
  // hidden at this moment, or its own pixels would be saved as background.
  if (mode == 2) m.need_save = true;

  const bool moved = x != m.drawn_x || y != m.drawn_y;
  if (m.need_save) {
    save_pixels(ctx, x, y);
    m.need_save = false;
  } else if (moved) {
    restore_pixels(ctx, m.drawn_x, m.drawn_y);
    save_pixels(ctx, x, y);
  }
  // In mode 0 an arrow that was hidden and has not moved stays undrawn; mode 2 brings it back in
  // place.
  if (!moved && mode != 2) return;

  draw_arrow(ctx, x, y);
  MouseDriver& shown = ctx.machine.mouse;
  shown.arrow_drawn = true;
  shown.arrow_x = x;
  shown.arrow_y = y;
  std::copy(m.save_under.begin(), m.save_under.end(), shown.arrow_under);
  m.drawn_x = x;
  m.drawn_y = y;
  // The tick may repaint the clock panel, which hides and shows the pointer again: that
  // inner show must not tick once more.
  if (!m.activity_off) {
    m.activity_off = true;
    run_idle_tick(ctx, TickMode::activity);
    m.activity_off = false;
  }
}

// Keeping the earlier value lets these objects nest: an inner one puts back true, the outermost
// one what it found.
QuietPointer::QuietPointer(ScreenContext& ctx) : ctx_(ctx), was_off_(ctx.mouse.activity_off) {
  ctx.mouse.activity_off = true;
}

QuietPointer::~QuietPointer() { ctx_.mouse.activity_off = was_off_; }

bool button_down(const ScreenContext& ctx) {
  return ctx.model.settings.mouse && (ctx.mouse.left || ctx.mouse.right);
}

int yes_no_hit(int x, int y, int r) {
  if (!(r == 0 ? in(y, 208, 224) : in(y, 225, 240))) return 2;
  if (in(x, 217, 263)) return 1;
  if (in(x, 297, 327)) return 0;
  return 2;
}

// Rows are 16 pixels high without gaps: row 1 covers y 81-96, row 14 y 289-304. With w 40 the
// right edge is x 470.
int list_row_hit(int x, int y, int w) {
  if (!in(x, 112, 8 * w + 150)) return 0;
  for (int i = 1; i <= 14; ++i)
    if (in(y, 16 * i + 65, 16 * i + 80)) return i;
  return 0;
}

// Row 1 covers y 81-96 and row 2 y 113-128; a click between them, such as y 100, gives 0.
int seven_row_hit(int x, int y) {
  if (!in(x, 112, 330)) return 0;
  for (int i = 1; i <= 7; ++i)
    if (in(y, 32 * i + 49, 32 * i + 64)) return i;
  return 0;
}

int line_input_hit(int x, int y) {
  if (in(x, 120, 528)) {
    if (in(y, 145, 160)) return 3;
    if (in(y, 162, 209)) return 1;
  }
  return 2;
}
