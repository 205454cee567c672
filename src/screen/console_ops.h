#pragma once
// The console of the text library: a window (absolute inclusive corners), a cursor inside it
// (window-relative, 1-based) and a current colour, all in ctx.machine.console; output goes into
// the text VRAM. The console escape sequences the program writes are recognised in all output.
#include <cstddef>

struct Context;

struct WindowInfo {
  int left, top, right, bottom;   // absolute, inclusive
  int cursor_column, cursor_row;  // window-relative
};

// The standard output of the program: escape sequences change the console state, everything
// else is written at the cursor. While the program does not own the screen the text (without
// the escape sequences) is also shown on the host's normal screen.
void console_write(Context& ctx, const char* bytes, std::size_t n);
void console_write(Context& ctx, const char* text);
// printf to the standard output.
void console_printf(Context& ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Makes the rectangle the console window, cursor at its top left; ignored when empty or off-screen.
void set_window(Context& ctx, int left, int top, int right, int bottom);
// Blanks the window in the current colour and homes the cursor.
void clear_window(Context& ctx);
// Moves the cursor inside the window; a position outside it is ignored.
void move_cursor(Context& ctx, int column, int row);
// Writes at the cursor in the current colour with wrapping at the window's right edge and
// scrolling below its last row; "\b" moves one cell left, "\n" starts the next row.
void write_at_cursor(Context& ctx, const char* text);
void print_at_cursor(Context& ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));
WindowInfo window_info(Context& ctx);
// Cell copies, 4 bytes per cell (code low, code high, attribute, 0), row by row. Return 0 for a
// rectangle that is not inside the screen, 1 otherwise.
int read_text_rect(Context& ctx, int left, int top, int right, int bottom, void* buffer);
int write_text_rect(Context& ctx, int left, int top, int right, int bottom, const void* buffer);
// 0 hidden, 1 block, 2 underline.
void set_cursor_shape(Context& ctx, int shape);
