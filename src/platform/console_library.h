#pragma once
// The console of the text library, the machine's own service: a window (absolute inclusive
// corners), a cursor inside it (window-relative, 1-based) and a current colour, all in
// machine.console; output goes into the text VRAM. The console escape sequences are recognised
// in all output, also when a sequence or a double-byte character arrives in pieces (the decoder
// state is machine.console too).
#include <cstdarg>
#include <cstddef>

struct Machine;

struct WindowInfo {
  int left, top, right, bottom;   // absolute, inclusive
  int cursor_column, cursor_row;  // window-relative
};

// Where console output also goes while the program does not own the screen (the host's normal
// screen): write(target, bytes, n) with the text between the escape sequences. No write: nowhere.
struct ConsoleEcho {
  void (*write)(void* target, const char* sjis, std::size_t n) = nullptr;
  void* target = nullptr;
};

// The standard output: escape sequences change the console state, everything else is written
// at the cursor; while the program does not own the screen the text also goes to echo.
void console_write(Machine& machine, const char* bytes, std::size_t n, ConsoleEcho echo = {});
void console_write(Machine& machine, const char* text, ConsoleEcho echo = {});
// vprintf to the standard output.
void console_vprintf(Machine& machine, ConsoleEcho echo, const char* format, va_list args);

// Makes the rectangle the console window, cursor at its top left; ignored when empty or off-screen.
void set_window(Machine& machine, int left, int top, int right, int bottom);
// Blanks the window in the current colour and homes the cursor.
void clear_window(Machine& machine);
// Moves the cursor inside the window; a position outside it is ignored.
void move_cursor(Machine& machine, int column, int row);
WindowInfo window_info(Machine& machine);
// Cell copies, 4 bytes per cell (code low, code high, attribute, 0), row by row. Return 0 for a
// rectangle that is not inside the screen, 1 otherwise.
int read_text_rect(Machine& machine, int left, int top, int right, int bottom, void* buffer);
int write_text_rect(Machine& machine, int left, int top, int right, int bottom, const void* buffer);
// 0 hidden, 1 block, 2 underline.
void set_cursor_shape(Machine& machine, int shape);
