// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"

void set_cursor_shape(Context& ctx, int shape) { ctx.machine.console.cursor_shape = shape; }
