// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"

void move_cursor(Context& ctx, int column, int row) {
  ctx.machine.console.cursor_column = column;
  ctx.machine.console.cursor_row = row;
}
