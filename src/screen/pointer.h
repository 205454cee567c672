#pragma once
// The mouse as the program uses it: driver calls, the program's own arrow pointer on the
// graphics planes, and the click maps of the dialogs. The program never lets the driver draw
// a pointer.
#include <cstdint>

struct ScreenContext;
struct MouseRegisters;

// Puts function into AX of ctx.mouse.regs and calls the driver with that block; the results
// come back in the same block.
void mouse_call(ScreenContext& ctx, int function);
// Resets the driver; without a driver the MOUSE setting is switched off for the run.
// Otherwise hides the driver's pointer and limits the range to 0-628 by 0-383.
void init_mouse(ScreenContext& ctx);
// Gives the driver the full screen back and resets it (before the process ends).
void release_mouse(ScreenContext& ctx);
// Moves the pointer to (x, y) pixels.
void set_mouse_position(ScreenContext& ctx, int x, int y);
// Reads position and buttons into the view state (mouse_x, mouse_y) and MouseState.
// draw: the pointer follows the position (draw_mouse_cursor 0).
void poll_mouse(ScreenContext& ctx, bool draw);

// The arrow pointer. mode 0: follow the position; 1: hide (the pixels under it come back);
// 2: show again after a drawing that hid it. Drawing the arrow counts as activity for the
// screen saver (the idle tick with mode 1), except while a QuietPointer lives.
void draw_mouse_cursor(ScreenContext& ctx, int mode);

// While one lives, the arrow drawn again is no activity and does not restart the saver's
// count-down: the idle tick draws the clock's hands under the pointer every second, and the
// pointer that comes back after them would otherwise keep the saver away for good.
class QuietPointer {
 public:
  explicit QuietPointer(ScreenContext& ctx);
  ~QuietPointer();
  QuietPointer(const QuietPointer&) = delete;
  QuietPointer& operator=(const QuietPointer&) = delete;

 private:
  ScreenContext& ctx_;
  bool was_off_;
};

// True when MOUSE is ON and a button was down at the last poll.
bool button_down(const ScreenContext& ctx);

// Click maps of the dialogs, for a pointer at (x, y).
// Yes/no chooser on row selector r: 1 YES, 0 NO, 2 no button.
int yes_no_hit(int x, int y, int r);
// List of rows in a dialog of width w: row 1-14, else 0.
int list_row_hit(int x, int y, int w);
// List of seven double-spaced rows: row 1-7, else 0.
int seven_row_hit(int x, int y);
// Line input dialog: 3 its title row, 1 the input rows, 2 anywhere else.
int line_input_hit(int x, int y);
// The buttons of a position read: AX 3 (left untouched) means BX holds them as bits, 1 left,
// 2 right, anything else neither; otherwise AX is the left and BX the right button.
void read_mouse_buttons(const MouseRegisters& regs, bool& left, bool& right);
