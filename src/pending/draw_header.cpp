// TEMPORARY: replaced when the owner lands the real one
#include "startup/header.h"

#include "startup/context.h"

void draw_header(Context& ctx) {
  draw_date_block(ctx);
  draw_drive_box(ctx, false);
}
