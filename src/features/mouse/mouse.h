#pragma once
// The mouse as the program uses it: driver calls, the program's own arrow pointer on the
// graphics planes, and the maps from pointer position to the region codes (MouseCode) that the
// key loops compare alongside the key. The program never lets the driver draw a pointer.
#include <cstdint>

struct Context;

// The number of a screen region under the pointer; 0 means no region.
using MouseCode = int;

// Puts function into AX of ctx.mouse.regs and calls the driver with that block; the results
// come back in the same block.
void mouse_call(Context& ctx, int function);
// Resets the driver; without a driver the MOUSE setting is switched off for the run.
// Otherwise hides the driver's pointer and limits the range to 0-628 by 0-383.
void init_mouse(Context& ctx);
// Gives the driver the full screen back and resets it (before the process ends).
void release_mouse(Context& ctx);
// Moves the pointer to (x, y) pixels.
void set_mouse_position(Context& ctx, int x, int y);
// Reads position and buttons into the view state (mouse_x, mouse_y) and MouseState.
// draw: the pointer follows the position (draw_mouse_cursor 0).
void poll_mouse(Context& ctx, bool draw);

// The arrow pointer. mode 0: follow the position; 1: hide (the pixels under it come back);
// 2: show again after a drawing that hid it. Drawing the arrow counts as activity for the
// screen saver (clock_tick 1), except while a QuietPointer lives.
void draw_mouse_cursor(Context& ctx, int mode);

// While one lives, the arrow drawn again is no activity and does not restart the saver's
// count-down: the idle tick draws the clock's hands under the pointer every second, and the
// pointer that comes back after them would otherwise keep the saver away for good.
class QuietPointer {
 public:
  explicit QuietPointer(Context& ctx);
  ~QuietPointer();
  QuietPointer(const QuietPointer&) = delete;
  QuietPointer& operator=(const QuietPointer&) = delete;

 private:
  Context& ctx_;
  bool was_off_;
};

// The region of the main screen under the pointer (the function-key boxes of the current
// five- or ten-key mode, entries, title bars, header boxes, panels, key-help lines).
MouseCode menu_hit_code(Context& ctx);
// The same map for a pixel position; ten_keys: the function-key row shows ten boxes.
MouseCode menu_hit_code_at(int x, int y, bool ten_keys);

// Click maps of the dialogs, for a pointer at (x, y).
// Yes/no chooser on row selector r: 1 YES, 0 NO, 2 no button.
int yes_no_hit(int x, int y, int r);
// List of rows in a dialog of width w: row 1-14, else 0.
int list_row_hit(int x, int y, int w);
// List of seven double-spaced rows: row 1-7, else 0.
int seven_row_hit(int x, int y);
// Line input dialog: 3 its title row, 1 the input rows, 2 anywhere else.
int line_input_hit(int x, int y);
// The schedule list: 1 upper half, 2 lower half, else 0.
int list_half_hit(int x, int y);
// Environment settings: the field number, or -1 (title), -3, or -2 for nothing.
int environment_settings_hit(int x, int y);
// Settings forms of kind 9 or 11: 0-4 for their buttons, -1 the title, -2 for nothing.
int settings_form_hit(int x, int y, int kind);

struct MouseRegisters;
// The buttons of a position read: AX 3 (left untouched) means BX holds them as bits, 1 left,
// 2 right, anything else neither; otherwise AX is the left and BX the right button.
void read_mouse_buttons(const MouseRegisters& regs, bool& left, bool& right);

// The mouse in the main loop (MOUSE ON only).
struct LoopPass;
// Before the first pass: a position read without drawing, remembered as the position seen.
void begin_menu_pointer(Context& ctx);
// After the key read of a pass: the selection bar follows the pointer onto an entry line; with
// a button down a click on an entry of the page launches it (the key becomes RETURN), any other
// region's code stays in pass.mouse_code with the key "|" (7Ch), which no command uses. With no
// button down the code is 0.
void take_menu_click(Context& ctx, LoopPass& pass);
// The click-only rows of the dispatch: the drive box (left click on either half, or a click on
// the drive line of the key-help panel) steps the drive shown.
bool dispatch_mouse_keys(Context& ctx, LoopPass& pass);
