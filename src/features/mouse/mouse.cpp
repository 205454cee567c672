#include "features/mouse/mouse.h"

#include <algorithm>

#include "app/context.h"
#include "features/header/header.h"
#include "screen/graphics.h"

namespace {

constexpr int kW = MouseDriver::kArrowWidth;
constexpr int kH = MouseDriver::kArrowHeight;

// The range the program keeps the pointer in while it runs: the arrow stays on the screen.
constexpr int kRunningMaxX = 628;
constexpr int kRunningMaxY = 383;

void call_with(Context& ctx, int function, int cx, int dx) {
  ctx.mouse.regs.cx = static_cast<uint16_t>(cx);
  ctx.mouse.regs.dx = static_cast<uint16_t>(dx);
  mouse_call(ctx, function);
}

void set_ranges(Context& ctx, int max_x, int max_y) {
  call_with(ctx, 0x07, 0, max_x);
  call_with(ctx, 0x08, 0, max_y);
  call_with(ctx, 0x10, 0, max_x);
  call_with(ctx, 0x11, 0, max_y);
}

bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

void save_pixels(Context& ctx, int x, int y) {
  MouseState& m = ctx.mouse;
  for (int r = 0; r < kH; ++r)
    for (int c = 0; c < kW; ++c)
      m.save_under[r * kW + c] = static_cast<uint8_t>(read_pixel(ctx, x + c, y + r));
}

void restore_pixels(Context& ctx, int x, int y) {
  const MouseState& m = ctx.mouse;
  for (int r = 0; r < kH; ++r)
    for (int c = 0; c < kW; ++c) plot_pixel(ctx, x + c, y + r, m.save_under[r * kW + c]);
  ctx.machine.mouse.arrow_drawn = false;
}

void draw_arrow(Context& ctx, int x, int y) {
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

void mouse_call(Context& ctx, int function) {
  ctx.mouse.regs.ax = static_cast<uint16_t>(function);
  mouse_interrupt(ctx.machine.mouse, ctx.mouse.regs);
}

void init_mouse(Context& ctx) {
  mouse_call(ctx, 0x00);
  if (ctx.mouse.regs.ax == 0) {
    // No driver: the run goes on as without a mouse.
    ctx.model.settings.mouse = false;
    return;
  }
  mouse_call(ctx, 0x02);
  set_ranges(ctx, kRunningMaxX, kRunningMaxY);
}

void release_mouse(Context& ctx) {
  call_with(ctx, 0x07, 0, 639);
  call_with(ctx, 0x10, 0, 639);
  call_with(ctx, 0x08, 0, 399);
  call_with(ctx, 0x11, 0, 399);
  mouse_call(ctx, 0x00);
}

void set_mouse_position(Context& ctx, int x, int y) { call_with(ctx, 0x04, x, y); }

void read_mouse_buttons(const MouseRegisters& regs, bool& left, bool& right) {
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

void poll_mouse(Context& ctx, bool draw) {
  mouse_call(ctx, 0x03);
  const MouseRegisters& r = ctx.mouse.regs;
  ctx.model.view.mouse_x = static_cast<int16_t>(r.cx);
  ctx.model.view.mouse_y = static_cast<int16_t>(r.dx);
  read_mouse_buttons(r, ctx.mouse.left, ctx.mouse.right);
  if (draw) draw_mouse_cursor(ctx, 0);
}

void draw_mouse_cursor(Context& ctx, int mode) {
  MouseState& m = ctx.mouse;
  const int x = ctx.model.view.mouse_x, y = ctx.model.view.mouse_y;
  if (mode == 1) {
    // The saved pixels are put back only while they hold what lies under the arrow: before
    // the first save, or after a hide, they are stale and would paint over the screen.
    if (!m.need_save) restore_pixels(ctx, m.drawn_x, m.drawn_y);
    m.need_save = true;
    return;
  }
  if (mode == 2) m.need_save = true;

  const bool moved = x != m.drawn_x || y != m.drawn_y;
  if (m.need_save) {
    save_pixels(ctx, x, y);
    m.need_save = false;
  } else if (moved) {
    restore_pixels(ctx, m.drawn_x, m.drawn_y);
    save_pixels(ctx, x, y);
  }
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
    clock_tick(ctx, 1);
    m.activity_off = false;
  }
}

QuietPointer::QuietPointer(Context& ctx) : ctx_(ctx), was_off_(ctx.mouse.activity_off) {
  ctx.mouse.activity_off = true;
}

QuietPointer::~QuietPointer() { ctx_.mouse.activity_off = was_off_; }

MouseCode menu_hit_code(Context& ctx) {
  return menu_hit_code_at(ctx.model.view.mouse_x, ctx.model.view.mouse_y, ctx.model.view.fkeys_ten);
}

MouseCode menu_hit_code_at(int x, int y, bool ten_keys) {
  if (in(y, 365, 385)) {
    if (ten_keys) {
      for (int i = 0; i <= 9; ++i) {
        const int shift = i >= 5 ? 40 : 0;
        if (in(x, 56 * i + 28 + shift, 56 * i + 74 + shift)) return 11 + i;
      }
    } else {
      for (int i = 0; i <= 4; ++i)
        if (in(x, 88 * i + 20, 88 * i + 90)) return 11 + i;
      if (in(x, 460, 622)) return 25;
    }
  }
  if (in(x, 112, 351))
    for (int e = 1; e <= 9; ++e)
      if (in(y, 32 * e + 8, 32 * e + 39)) return e;

  struct Box {
    MouseCode code;
    int x1, x2, y1, y2;
  };
  static constexpr Box kBoxes[] = {
      {30, 112, 229, 15, 32},   {31, 230, 351, 15, 32},    {51, 20, 53, 175, 208},
      {52, 56, 90, 175, 208},   {54, 368, 622, 191, 208},  {53, 20, 90, 222, 336},
      {55, 20, 90, 46, 76},     {56, 20, 90, 17, 31},      {58, 20, 90, 94, 108},
      {57, 20, 54, 124, 148},   {59, 56, 90, 124, 148},    {60, 20, 54, 150, 174},
      {61, 56, 90, 150, 174},   {26, 368, 622, 15, 32},    {90, 537, 614, 146, 160},
      {91, 537, 614, 321, 335}, {220, 401, 423, 223, 236}, {221, 401, 423, 239, 252},
  };
  for (const Box& b : kBoxes)
    if (in(x, b.x1, b.x2) && in(y, b.y1, b.y2)) return b.code;

  // The key-help lines: the left halves, the "[H]" of line 5, then the right halves.
  if (in(x, 376, 494))
    for (int i = 0; i <= 5; ++i)
      if (in(y, 16 * i + 223, 16 * i + 236)) return 200 + i;
  if (in(x, 513, 535) && in(y, 287, 300)) return 222;
  if (in(x, 496, 614))
    for (int i = 0; i <= 5; ++i)
      if (in(y, 16 * i + 223, 16 * i + 236)) return 210 + i;

  static constexpr Box kCalendar[] = {
      {70, 368, 489, 41, 97}, {72, 368, 489, 100, 155}, {71, 501, 622, 41, 97}, {73, 501, 622, 100, 155}};
  for (const Box& b : kCalendar)
    if (in(x, b.x1, b.x2) && in(y, b.y1, b.y2)) return b.code;
  return 0;
}

int yes_no_hit(int x, int y, int r) {
  if (!(r == 0 ? in(y, 208, 224) : in(y, 225, 240))) return 2;
  if (in(x, 217, 263)) return 1;
  if (in(x, 297, 327)) return 0;
  return 2;
}

int list_row_hit(int x, int y, int w) {
  if (!in(x, 112, 8 * w + 150)) return 0;
  for (int i = 1; i <= 14; ++i)
    if (in(y, 16 * i + 65, 16 * i + 80)) return i;
  return 0;
}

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

int list_half_hit(int x, int y) {
  if (in(x, 104, 585)) {
    if (in(y, 64, 215)) return 1;
    if (in(y, 216, 367)) return 2;
  }
  return 0;
}

int environment_settings_hit(int x, int y) {
  if (in(y, 48, 64) && in(x, 104, 536)) return -1;
  for (int i = 0; i <= 1; ++i) {
    if (!in(y, 32 * i + 80, 32 * i + 96)) continue;
    for (int j = 0; j <= 2; ++j) {
      const int x1 = 144 * j + 208 - (j == 2 ? 16 : 0);
      const int x2 = 144 * j + 256 - (j == 2 ? 16 : 0);
      if (in(x, x1, x2)) return 3 * i + j;
    }
  }
  if (in(y, 144, 160))
    for (int j = 0; j <= 2; ++j)
      if (in(x, 128 * j + 208, 128 * j + 288)) return 9 + j;
  if (in(y, 161, 176) && in(x, 335, 416)) return -3;
  if (in(y, 177, 192)) {
    if (in(x, 192, 240)) return 12;
    if (in(x, 304, 368)) return 13;
    if (in(x, 456, 528)) return 14;
  }
  return -2;
}

int settings_form_hit(int x, int y, int kind) {
  if (in(y, 48, 64)) return in(x, 104, 536) ? -1 : -2;
  if ((kind == 9 && in(y, 176, 192)) || (kind == 11 && in(y, 208, 224))) {
    if (in(x, 192, 248)) return 0;
    if (in(x, 354, 400)) return 1;
    if (in(x, 464, 520)) return 2;
    return -2;
  }
  if (in(y, 80, 96) && in(x, 409, 455)) return 3;
  if (in(y, 106, 122) && in(x, 471, 535)) return 4;
  return -2;
}
