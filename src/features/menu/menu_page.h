#pragma once
// The menu panel (page title bar, entry and comment lines, selection bar) and the function-key
// label row at the bottom of the main screen.
#include "screen/panels.h"

struct Context;

// Draws the title bar and the entry lines of page (1-14), clearing the menu body first when
// clear is set, then highlights selected. The console window is the menu body afterwards.
void show_menu_page(Context& ctx, int page, int selected, bool clear, int attribute);

// Moves the selection bar: the line of ctx.shell.highlighted_entry is redrawn normally when the
// page has that many entries; then an entry that exists on the page (not 0) is drawn reversed
// and becomes highlighted_entry. Entry 0 only takes the bar away.
void highlight_entry(Context& ctx, int entry, int page, int attribute);

// The entry line of one entry on row 2 * entry + 2: number in brackets and the title.
void draw_entry_line(Context& ctx, int entry, int page, int attribute);
