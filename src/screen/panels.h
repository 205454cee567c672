#pragma once
// Panels, pop-up windows and the main-screen layout painted on the graphics layer, with the
// texts on top. Pixel coordinates are inclusive; window rectangles are text cells.
struct ScreenContext;

// Panel styles.
void draw_panel(ScreenContext& ctx, int x1, int y1, int x2, int y2, int fill);
void draw_titled_panel(ScreenContext& ctx, int x1, int y1, int x2, int y2, int fill);
void draw_window_panel(ScreenContext& ctx, int column1, int row1, int column2, int row2);

// Pop-up windows; always in pairs with the same four values. They share the one window save
// buffer, so they do not nest.
void open_window(ScreenContext& ctx, int left, int top, int right, int bottom);
void close_window(ScreenContext& ctx, int left, int top, int right, int bottom);
void repaint_under_window(ScreenContext& ctx, int bottom);

// Main screen.
void draw_screen_background(ScreenContext& ctx);
void draw_main_panels(ScreenContext& ctx);
void select_menu_window(ScreenContext& ctx);
// p 0 upper, 1 lower.
void select_side_window(ScreenContext& ctx, int p, const char* title);
void draw_clock_panel(ScreenContext& ctx);

// Function-key boxes behind row 24.
void draw_fkey_bar(ScreenContext& ctx, int clear_first);
void hide_fkey_bar(ScreenContext& ctx);
void show_fkey_bar(ScreenContext& ctx);
void draw_fkey_box_base(ScreenContext& ctx, int x1, int x2, int fill);

void draw_level_bar(ScreenContext& ctx, long n, long total, long value);
// The message strip at the top (own save buffer; opening twice keeps the first copy).
void open_message_area(ScreenContext& ctx);
void close_message_area(ScreenContext& ctx);
void redraw_top_area(ScreenContext& ctx);

// The analogue clock, centre (56, 150).
struct HandPoint {
  int x, y;
};
// End point of a hand at position 0-59; kind 0 long, 1 short.
HandPoint clock_hand_end(int position, int kind);
void draw_clock_face(ScreenContext& ctx);
void draw_clock_hand(ScreenContext& ctx, int position, int kind, int colour, int thick);
void draw_clock_hands(ScreenContext& ctx, int hour, int minute, int colour);

// Writes the labels of row 24 for the current mode (ten or five keys), group and SHIFT state
// (0 or 1); in five-key mode also the version text.
void show_function_key_labels(ScreenContext& ctx, int shift_state);

// Follows the keyboard's SHIFT state: redraws the labels when it differs from shown (0 or 1)
// and returns the state now shown.
int track_shift_state(ScreenContext& ctx, int shown);
