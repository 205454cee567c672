/*
 * Paints the main screen, pop-up windows, function-key bar, message strip and analogue clock at
 * fixed coordinates. Larger repaints call the smaller painters, and nested PointerHidden guards
 * share one depth count in the context. Pop-ups and the message strip save only the text beneath
 * them; the graphics are painted again from constants, so a panel that moves must also be moved in
 * the routines that repair parts of it. Each opening call needs its closing call to bring the
 * saved text back.
 */
#include "screen/panels.h"

#include <cmath>

#include "screen/allocation.h"
#include "screen/console_ops.h"
#include "screen/drawing.h"
#include "screen/pointer.h"
#include "screen/screen_context.h"
#include "screen/text_screen.h"

namespace {

// The mouse pointer lives on the graphics planes: every drawing operation here runs inside one
// of these. Only the outermost one hides the pointer and shows it again, so that a panel drawn
// as part of a larger repaint does not bring the pointer back in the middle of it.
class PointerHidden {
 public:
  explicit PointerHidden(ScreenContext& ctx) : ctx_(ctx) {
    // The count stands left of the &&, so it changes even with MOUSE off and the constructor and
    // destructor stay balanced.
    if (ctx_.screen.pointer_hide_depth++ == 0 && ctx_.model.settings.mouse) draw_mouse_cursor(ctx_, 1);
  }
  ~PointerHidden() {
    if (--ctx_.screen.pointer_hide_depth == 0 && ctx_.model.settings.mouse) draw_mouse_cursor(ctx_, 2);
  }
  PointerHidden(const PointerHidden&) = delete;
  PointerHidden& operator=(const PointerHidden&) = delete;

 private:
  ScreenContext& ctx_;
};

constexpr int kOutline = 10;
constexpr int kShadow = 9;
constexpr int kBackground = 8;

}  // namespace

// The shadow falls outside the given rectangle: a panel from (19, 14) to (93, 34) paints as far as
// (97, 38).
void draw_panel(ScreenContext& ctx, int x1, int y1, int x2, int y2, int fill) {
  PointerHidden hidden(ctx);
  frame_box(ctx, x1, y1, x2, y2, kOutline);
  fill_box(ctx, x1 + 1, y1 + 1, x2 - 1, y2 - 1, fill);
  fill_box(ctx, x2 + 1, y1 + 4, x2 + 4, y2 + 4, kShadow);
  fill_box(ctx, x1 + 4, y2 + 1, x2 + 1, y2 + 4, kShadow);
}

void draw_titled_panel(ScreenContext& ctx, int x1, int y1, int x2, int y2, int fill) {
  PointerHidden hidden(ctx);
  // The two frames share the line at y1 + 19, which divides the title band from the body.
  frame_box(ctx, x1, y1, x2, y1 + 19, kOutline);
  frame_box(ctx, x1, y1 + 19, x2, y2, kOutline);
  fill_box(ctx, x1 + 1, y1 + 1, x2 - 1, y1 + 18, fill);
  fill_box(ctx, x1 + 1, y1 + 20, x2 - 1, y2 - 1, fill);
  fill_box(ctx, x2 + 1, y1 + 6, x2 + 6, y2 + 6, kShadow);
  fill_box(ctx, x1 + 6, y2 + 1, x2 + 1, y2 + 6, kShadow);
}

void draw_window_panel(ScreenContext& ctx, int column1, int row1, int column2, int row2) {
  PointerHidden hidden(ctx);
  // Cells are 8 by 16 pixels: columns 10 to 40 and rows 5 to 12 give a frame from (72, 62) to
  // (304, 185), and the rule below falls at y 81.
  draw_panel(ctx, 8 * column1 - 8, 16 * (row1 - 1) - 2, 8 * (column2 - 2), 16 * row2 - 7, 2);
  draw_hline(ctx, 8 * column1 - 8, 8 * (column2 - 2), 16 * (row1 - 1) + 17, kOutline);
}

void open_window(ScreenContext& ctx, int left, int top, int right, int bottom) {
  draw_window_panel(ctx, left, top, right, bottom);
  // The text has to be saved before clear_window wipes it; close_window restores this same
  // rectangle.
  save_text_rect(ctx, left + 1, top, right + 1, bottom);
  set_window(ctx, left, top, right - 1, bottom);
  clear_window(ctx);
  ctx.screen.main_screen_clear = 0;
}

void close_window(ScreenContext& ctx, int left, int top, int right, int bottom) {
  // This comes before the restore because it clears text, and it takes the bottom row as passed
  // in, before the reduction below.
  repaint_under_window(ctx, bottom);
  // Rows 24 and 25 belong to the function-key labels, which are drawn afresh below.
  if (bottom > 23) bottom -= 2;
  restore_text_rect(ctx, left + 1, top, right + 1, bottom);
  show_function_key_labels(ctx, 0);
  ctx.screen.main_screen_clear = 1;
}

void repaint_under_window(ScreenContext& ctx, int bottom) {
  PointerHidden hidden(ctx);
  clear_window(ctx);
  if (bottom > 22) {
    fill_box(ctx, 104, 341, 373, 346, kBackground);
    fill_box(ctx, 104, 347, 623, 386, kBackground);
    draw_fkey_bar(ctx, 0);
  }
  // These strips are the gaps that draw_main_panels does not paint: left of the panels, between
  // the left panel's shadow (ending at 358) and x 367, and below the upper right panel, including
  // the corner its shadow leaves open.
  fill_box(ctx, 104, 14, 110, 340, kBackground);
  fill_box(ctx, 359, 14, 366, 340, kBackground);
  fill_box(ctx, 367, 171, 623, 189, kBackground);
  fill_box(ctx, 367, 165, 372, 170, kBackground);
  select_menu_window(ctx);
  draw_main_panels(ctx);
}

void draw_screen_background(ScreenContext& ctx) {
  PointerHidden hidden(ctx);
  set_palette(ctx, ctx.side.colours.palette);
  fill_box(ctx, 0, 0, 639, 399, kBackground);
  draw_main_panels(ctx);
  draw_panel(ctx, 19, 14, 93, 34, 3);
  draw_panel(ctx, 19, 44, 93, 82, 3);
  draw_panel(ctx, 19, 92, 93, 114, 3);
  draw_clock_panel(ctx);
  draw_panel(ctx, 19, 186, 93, 210, 4);
  draw_panel(ctx, 19, 220, 93, 340, 5);
  draw_fkey_bar(ctx, 0);
}

void draw_main_panels(ScreenContext& ctx) {
  PointerHidden hidden(ctx);
  draw_titled_panel(ctx, 111, 14, 352, 340, 1);
  draw_titled_panel(ctx, 367, 14, 623, 164, 2);
  draw_titled_panel(ctx, 367, 190, 623, 340, 2);
}

void select_menu_window(ScreenContext& ctx) { set_window(ctx, 15, 3, 46, 21); }

void select_side_window(ScreenContext& ctx, int p, const char* title) {
  // For p = 0 the title is on row 2 and the window covers rows 3 to 10; p = 1 moves both down 11
  // rows. The title stays outside the cleared window.
  put_text(ctx, 53, 11 * p + 2, role(ctx, 8), title);
  set_window(ctx, 48, 11 * p + 3, 79, 11 * p + 10);
  clear_window(ctx);
}

void draw_clock_panel(ScreenContext& ctx) {
  PointerHidden hidden(ctx);
  // The fill wipes the hands too, and only the face comes back here, so the hands have to be drawn
  // afterwards.
  draw_panel(ctx, 19, 124, 93, 176, 14);
  draw_clock_face(ctx);
}

namespace {

// The x ranges of the function-key boxes of the current layout; returns how many (the wide
// box of the five-key layout last).
int fkey_boxes(ScreenContext& ctx, int (*x)[2]) {
  // The array needs room for ten pairs. Boxes start every 56 pixels with 40 more before the sixth,
  // so the fifth is 251 to 299 and the sixth 347 to 395.
  if (ctx.model.view.fkeys_ten) {
    for (int i = 0; i < 10; ++i) {
      const int a = 56 * i + (i >= 5 ? 40 : 0);
      x[i][0] = a + 27;
      x[i][1] = a + 75;
    }
    return 10;
  }
  for (int i = 0; i < 5; ++i) {
    x[i][0] = 88 * i + 19;
    x[i][1] = 88 * i + 91;
  }
  // The callers recognise this layout by the count of 6 and give this box its own fill.
  x[5][0] = 459;
  x[5][1] = 623;
  return 6;
}

}  // namespace

void draw_fkey_bar(ScreenContext& ctx, int clear_first) {
  PointerHidden hidden(ctx);
  if (clear_first) {
    fill_blanks(ctx, 4, 24, role(ctx, 6), 72);
    fill_box(ctx, 19, 364, 629, 392, kBackground);
  }
  int x[10][2];
  const int n = fkey_boxes(ctx, x);
  for (int i = 0; i < n; ++i) draw_panel(ctx, x[i][0], 364, x[i][1], 386, n == 6 && i == 5 ? 7 : 6);
}

void hide_fkey_bar(ScreenContext& ctx) {
  PointerHidden hidden(ctx);
  // Only the part from y 383 down is painted over; the box tops stay, so show_fkey_bar redraws
  // just the bases.
  draw_hline(ctx, 0, 639, 383, kBackground);
  fill_box(ctx, 1, 384, 638, 398, 0);
}

void show_fkey_bar(ScreenContext& ctx) {
  PointerHidden hidden(ctx);
  fill_box(ctx, 0, 383, 639, 399, kBackground);
  int x[10][2];
  const int n = fkey_boxes(ctx, x);
  for (int i = 0; i < n; ++i) draw_fkey_box_base(ctx, x[i][0], x[i][1], n == 6 && i == 5 ? 7 : 6);
}

// Repeats the lower end of draw_panel(x1, 364, x2, 386), shadow included. The two have to agree,
// or the boxes no longer join at y 383.
void draw_fkey_box_base(ScreenContext& ctx, int x1, int x2, int fill) {
  PointerHidden hidden(ctx);
  fill_box(ctx, x1 + 1, 383, x2 - 1, 385, fill);
  draw_hline(ctx, x1, x2, 386, kOutline);
  draw_line(ctx, x1, 383, x1, 385, kOutline);
  draw_line(ctx, x2, 383, x2, 385, kOutline);
  fill_box(ctx, x2 + 1, 383, x2 + 4, 390, kShadow);
  fill_box(ctx, x1 + 4, 387, x2 + 4, 390, kShadow);
}

void draw_level_bar(ScreenContext& ctx, long n, long total, long value) {
  PointerHidden hidden(ctx);
  const int y = static_cast<int>(16 * n);
  frame_box(ctx, 184, y + 85, 222, y + 93, 11);
  if (value != 0 && total > 0) {
    // A 32-bit product overflows for today's drive sizes; the width is formed in 64 bits and
    // kept inside the frame.
    long long width = static_cast<long long>(value) * 34 / total;
    if (width < 0) width = 0;
    if (width > 34) width = 34;
    // Both ends are inclusive: half full gives width 17 and paints 186 to 203, while a tiny
    // positive value gives width 0 and still shows one column. Width 34 ends at 220, inside the
    // frame.
    fill_box(ctx, 186, y + 87, 186 + static_cast<int>(width), y + 91, 11);
  }
}

void open_message_area(ScreenContext& ctx) {
  ScreenState& s = ctx.screen;
  if (!s.message_open) {
    if (s.message_buffer == nullptr) s.message_buffer = static_cast<uint8_t*>(alloc_zeroed(ctx, 600, 1));
    // The text is read before the fields below are blanked, or it would be lost.
    read_text_rect(ctx, 14, 1, 63, 3, s.message_buffer);
    draw_panel(ctx, 104, 8, 488, 39, 5);
    s.message_open = true;
  }
  put_text(ctx, 19, 2, role(ctx, 7), "                       ");
  put_text(ctx, 53, 2, role(ctx, 8), "           ");
}

void close_message_area(ScreenContext& ctx) {
  ScreenState& s = ctx.screen;
  if (!s.message_open) return;  // nothing saved to put back
  write_text_rect(ctx, 14, 1, 63, 3, s.message_buffer);
  redraw_top_area(ctx);
  s.message_open = false;
}

void redraw_top_area(ScreenContext& ctx) {
  PointerHidden hidden(ctx);
  fill_box(ctx, 104, 8, 514, 13, kBackground);
  fill_box(ctx, 104, 8, 110, 45, kBackground);
  fill_box(ctx, 353, 8, 366, 45, kBackground);
  // Left edge, right edge and fill of the two upper main panels; these have to match
  // draw_main_panels.
  static constexpr int kPanels[2][3] = {{111, 352, 1}, {367, 623, 2}};
  for (const auto& p : kPanels) {
    const int x1 = p[0], x2 = p[1];
    // This covers the title rule at y 33, so the frame has to be drawn after it.
    fill_box(ctx, x1 + 1, 15, x2 - 1, 45, p[2]);
    frame_box(ctx, x1, 14, x2, 33, kOutline);
    fill_box(ctx, x1, 34, x1, 47, kOutline);
    fill_box(ctx, x2, 34, x2, 47, kOutline);
    fill_box(ctx, x2 + 1, 20, x2 + 6, 45, kShadow);
  }
}

HandPoint clock_hand_end(int position, int kind) {
  position = ((position % 60) + 60) % 60;
  const double r = kind == 0 ? 17.0 : 10.0;
  // The quarter from twelve to three; the rest are its mirror images.
  auto quarter = [r](int a) {
    const double angle = 6.0 * a * 3.14159265358979323846 / 180.0;
    // Nearest integer, halves up; the small bias keeps 8.5 from reading as 8.4999...
    const int dx = static_cast<int>(std::floor(r * std::sin(angle) + 0.5 + 1e-9));
    const int dy = static_cast<int>(std::floor(r * std::cos(angle) + 0.5 + 1e-9));
    return HandPoint{56 + dx, 150 - dy};
  };
  if (position <= 15) return quarter(position);
  if (position <= 30) {
    // Mirrors at the centre row, 150. For the long hand at 20, quarter(10) has offsets 15 and 9
    // and gives (71, 141), which becomes (71, 159).
    HandPoint p = quarter(30 - position);
    return {p.x, 300 - p.y};
  }
  if (position <= 45) {
    HandPoint p = quarter(position - 30);
    return {112 - p.x, 300 - p.y};
  }
  HandPoint p = quarter(60 - position);
  return {112 - p.x, p.y};
}

void draw_clock_face(ScreenContext& ctx) {
  PointerHidden hidden(ctx);
  // The bars mark 12, 3, 6 and 9 and the table the other hours, all beyond the reach of the long
  // hand.
  fill_box(ctx, 55, 127, 56, 131, 13);
  fill_box(ctx, 83, 149, 87, 150, 13);
  fill_box(ctx, 55, 169, 56, 173, 13);
  fill_box(ctx, 25, 149, 29, 150, 13);
  static constexpr int kMarks[8][4] = {{66, 133, 67, 130}, {76, 138, 78, 136}, {66, 167, 67, 170},
                                       {76, 162, 78, 164}, {46, 133, 45, 130}, {36, 138, 34, 136},
                                       {46, 167, 45, 170}, {36, 162, 34, 164}};
  for (const auto& m : kMarks) draw_line(ctx, m[0], m[1], m[2], m[3], 13);
}

void draw_clock_hand(ScreenContext& ctx, int position, int kind, int colour, int thick) {
  PointerHidden hidden(ctx);
  const HandPoint end = clock_hand_end(position, kind);
  draw_line(ctx, 56, 150, end.x, end.y, colour);
  if (thick) {
    draw_line(ctx, 55, 149, end.x, end.y, colour);
    draw_line(ctx, 55, 151, end.x, end.y, colour);
    draw_line(ctx, 57, 149, end.x, end.y, colour);
    draw_line(ctx, 57, 151, end.x, end.y, colour);
  }
}

void draw_clock_hands(ScreenContext& ctx, int hour, int minute, int colour) {
  // The hour hand advances one position every 12 minutes: 15:40 gives 3 * 5 + 3 = 18.
  draw_clock_hand(ctx, (hour % 12) * 5 + minute / 12, 1, colour, 1);
  draw_clock_hand(ctx, minute, 0, colour, 1);
}

void show_function_key_labels(ScreenContext& ctx, int shift_state) {
  const ViewState& view = ctx.model.view;
  const int colour = ctx.side.colours.role[kRoleFunctionKeys];
  const int h = shift_state ? 1 : 0;
  if (view.fkeys_ten) {
    for (int i = 1; i <= 10; ++i) {
      // Seven columns match the 56-pixel pitch of the boxes, and the 5 added after the fifth key
      // matches their 40-pixel gap.
      const int x = 7 * i - 2 + (i > 5 ? 5 : 0);
      const FixedText<8>& label = ctx.model.function_key(i + 10 * h).label;
      if (label.empty()) {
        put_text(ctx, x, 24, colour, "     ");
      } else {
        // The digit and "." do not fit in a ten-key box; the title starts at the third byte.
        put_text(ctx, x, 24, colour, label.size() > 2 ? label.c_str() + 2 : "");
        put_text(ctx, x + 5, 24, colour, " ");
      }
    }
    return;
  }
  const int g = view.fkey_second_half ? 1 : 0;
  for (int i = 1; i <= 5; ++i) {
    const int x = 11 * i - 7;
    // SHIFT adds 10 and the second half adds 5, so i = 2 with both is key 17.
    const FixedText<8>& label = ctx.model.function_key(i + 5 * g + 10 * h).label;
    put_text(ctx, x, 24, colour, label.empty() ? "      " : label.c_str());
  }
  put_text(ctx, 62, 24, ctx.side.colours.role[kRoleVersion], "Korvex Ver3.05  ");
}

int track_shift_state(ScreenContext& ctx, int shown) {
  // The caller has to pass the returned value back as shown, or the labels are rewritten on each
  // call.
  const bool held = ctx.machine.keys.shift_held;
  if (held && shown == 0) {
    show_function_key_labels(ctx, 1);
    return 1;
  }
  if (!held && shown == 1) {
    show_function_key_labels(ctx, 0);
    return 0;
  }
  return shown;
}
