#pragma once
// Panels, pop-up windows and the main-screen layout painted on the graphics layer, with the
// texts on top. Pixel coordinates are inclusive; window rectangles are text cells.
struct Context;

// Panel styles.
void draw_panel(Context& ctx, int x1, int y1, int x2, int y2, int fill);
void draw_titled_panel(Context& ctx, int x1, int y1, int x2, int y2, int fill);
void draw_window_panel(Context& ctx, int column1, int row1, int column2, int row2);

// Pop-up windows; always in pairs with the same four values. They share the one window save
// buffer, so they do not nest.
void open_window(Context& ctx, int left, int top, int right, int bottom);
void close_window(Context& ctx, int left, int top, int right, int bottom);
void repaint_under_window(Context& ctx, int bottom);

// Main screen.
void draw_screen_background(Context& ctx);
void draw_main_panels(Context& ctx);
void select_menu_window(Context& ctx);
// p 0 upper, 1 lower.
void select_side_window(Context& ctx, int p, const char* title);
void draw_clock_panel(Context& ctx);

// Function-key boxes behind row 24.
void draw_fkey_bar(Context& ctx, int clear_first);
void hide_fkey_bar(Context& ctx);
void show_fkey_bar(Context& ctx);
void draw_fkey_box_base(Context& ctx, int x1, int x2, int fill);

void draw_level_bar(Context& ctx, long n, long total, long value);
// The message strip at the top (own save buffer; opening twice keeps the first copy).
void open_message_area(Context& ctx);
void close_message_area(Context& ctx);
void redraw_top_area(Context& ctx);

// The analogue clock, centre (56, 150).
struct HandPoint {
  int x, y;
};
// End point of a hand at position 0-59; kind 0 long, 1 short.
HandPoint clock_hand_end(int position, int kind);
void draw_clock_face(Context& ctx);
void draw_clock_hand(Context& ctx, int position, int kind, int colour, int thick);
void draw_clock_hands(Context& ctx, int hour, int minute, int colour);
