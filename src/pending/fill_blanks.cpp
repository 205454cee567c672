// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"
#include "startup/header_links.h"

void fill_blanks(Context& ctx, int column, int row, int attr, int count) {
  for (int i = 0; i < count; ++i) put_text(ctx, column + i, row, attr, " ");
}
