// TEMPORARY: replaced when the owner lands the real one
#include "shell/main_loop.h"

#include "screen/keyboard.h"
#include "startup/context.h"
#include "startup/startup.h"

void main_loop(Context& ctx, int) {
  for (;;)
    if (poll_key(ctx) == kKeyEscape) quit_program(ctx, 1);
}
