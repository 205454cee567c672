#pragma once
// The sort banner in the message strip while schedule lines are sorted: opened with its title,
// the number of each pass shown, then closed (the screen under the strip comes back).
struct ScreenContext;

void open_sort_banner(ScreenContext& ctx);
void show_sort_pass(ScreenContext& ctx, int pass);
void close_sort_banner(ScreenContext& ctx);
