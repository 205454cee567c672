#pragma once
// The console of the text library as the program writes to it (platform/console_library.h):
// the same operations on the context's machine, with the output also shown on the host's normal
// screen while the program does not own it.
#include <cstddef>

#include "platform/console_library.h"
#include "screen/screen_context.h"

// The host's normal screen as the console's echo.
ConsoleEcho host_echo(ScreenContext& ctx);

inline void console_write(ScreenContext& ctx, const char* bytes, std::size_t n) {
  console_write(ctx.machine, bytes, n, host_echo(ctx));
}
inline void console_write(ScreenContext& ctx, const char* text) {
  console_write(ctx.machine, text, host_echo(ctx));
}
// printf to the standard output.
void console_printf(ScreenContext& ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));

inline void set_window(ScreenContext& ctx, int left, int top, int right, int bottom) {
  set_window(ctx.machine, left, top, right, bottom);
}
inline void clear_window(ScreenContext& ctx) { clear_window(ctx.machine); }
inline void move_cursor(ScreenContext& ctx, int column, int row) { move_cursor(ctx.machine, column, row); }
// Writes at the cursor in the current colour with wrapping at the window's right edge and
// scrolling below its last row; "\b" moves one cell left, "\n" starts the next row.
inline void write_at_cursor(ScreenContext& ctx, const char* text) { console_write(ctx, text); }
void print_at_cursor(ScreenContext& ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline WindowInfo window_info(ScreenContext& ctx) { return window_info(ctx.machine); }
inline int read_text_rect(ScreenContext& ctx, int left, int top, int right, int bottom, void* buffer) {
  return read_text_rect(ctx.machine, left, top, right, bottom, buffer);
}
inline int write_text_rect(ScreenContext& ctx, int left, int top, int right, int bottom, const void* buffer) {
  return write_text_rect(ctx.machine, left, top, right, bottom, buffer);
}
inline void set_cursor_shape(ScreenContext& ctx, int shape) { set_cursor_shape(ctx.machine, shape); }
