/*
 * Formatted output to the machine's console, with both printf forms handing their arguments to
 * console_vprintf.
 */
#include "screen/console_ops.h"

#include <cstdarg>

ConsoleEcho host_echo(ScreenContext& ctx) {
  // The lambda captures nothing and gets the host back as a pointer, so the host must outlive the
  // echo.
  return {[](void* host, const char* sjis, std::size_t n) { static_cast<Host*>(host)->passthrough(sjis, n); },
          &ctx.host};
}

void console_printf(ScreenContext& ctx, const char* format, ...) {
  va_list args;
  va_start(args, format);
  console_vprintf(ctx.machine, host_echo(ctx), format, args);
  va_end(args);
}

void print_at_cursor(ScreenContext& ctx, const char* format, ...) {
  va_list args;
  va_start(args, format);
  console_vprintf(ctx.machine, host_echo(ctx), format, args);
  va_end(args);
}
