#pragma once
// The layout of the whole main screen, composed in this one place: the background, the header
// on the left (date, clock, drive box, information box), the two right-hand panels (calendar or
// a day's schedule above, the key help or the other day's schedule below) and the function-key
// labels. The menu page itself is the menu's (features/menu).
struct Context;

// The contents of every panel of the main screen but the menu page, each as the view state
// says, and the function-key labels (the panels' frames are the background's).
void draw_main_screen(Context& ctx);

// The right-hand panels again after a window covered them; the key help gives way to the
// schedule.
void redraw_right_panels(Context& ctx);

// Takes the screen over (screen_setup) and draws the main screen on it: background, panels and
// the clock (one idle tick now: the key loops tick only after their first wait for a key, and
// the host shows the screen when it starts that wait, so the first frame would lack the clock).
void open_main_screen(Context& ctx);

// The main screen rebuilt after a child program had the terminal: the mouse set up again, the
// screen taken over and drawn, and the menu page shown.
void reopen_main_screen(Context& ctx);

// Runs the screen saver and puts back what it covered: after the built-in saver the header
// (date, the whole clock, drive box), after the external program the whole main screen. A
// launch batch that the saver wrote ends the process with exit code 0.
void run_main_screen_saver(Context& ctx);
