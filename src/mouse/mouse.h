#pragma once
// The mouse driver as the program uses it: reset and ranges, position reads and sets.
// The program never lets the driver draw a pointer.
struct Context;

// Resets the driver; without a driver the MOUSE setting is switched off for the run.
// Otherwise hides the driver's pointer and limits the range to 0-628 by 0-383.
void init_mouse(Context& ctx);
// Gives the driver the full screen back and resets it (before the process ends).
void release_mouse(Context& ctx);
// Moves the pointer to (x, y) pixels.
void set_mouse_position(Context& ctx, int x, int y);
// Reads position and buttons into the view state (mouse_x, mouse_y) and MouseState.
// draw: the pointer follows the position.
void poll_mouse(Context& ctx, bool draw);
