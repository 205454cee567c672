#include "screen/sort_banner.h"

#include <cstdio>

#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/panels.h"
#include "screen/screen_context.h"
#include "screen/text_screen.h"

void open_sort_banner(ScreenContext& ctx) {
  open_message_area(ctx);
  put_text(ctx, 27, 2, ctx.side.colours.role[4] + 16, tr(ctx, "ｽｹｼﾞｭｰﾙﾃﾞｰﾀ･ｿｰﾄ"_tr));
}

void show_sort_pass(ScreenContext& ctx, int pass) {
  // The progress goes through the standard output at column 46 of row 2, in its white.
  char progress[16];
  std::snprintf(progress, sizeof progress, "<%4d>", pass);
  put_text(ctx, 46, 2, 7, progress);
}

void close_sort_banner(ScreenContext& ctx) { close_message_area(ctx); }
