#pragma once
// Today's and tomorrow's schedule in the two right-hand panels: one page of six items per panel
// with "more" and "back", colour suffixes and hidden items, the swap of the two lists, and the
// window with a whole list.
#include "features/scheduler/scheduler_state.h"

struct Context;

// The panel titles of the window-title table, by the first EJ_DISP flag.
enum class PanelTitle { today = 0, tomorrow = 1, help = 4 };
const char* panel_title(Context& ctx, PanelTitle which);

// Panel 0 (upper) or 1 (lower) with its list: today's when the panel number equals
// schedule_windows_swapped, else tomorrow's; the panel's own page flag picks the page.
void draw_schedule_panel(Context& ctx, int panel);


// One page of list into the current panel window (8 rows); page 1 falls back to page 0 when
// the list has no more than six shown items.
void render_day_list(Context& ctx, const DayList& list, int page);

// The colour (AttributeIndex) and display text of an item text: a leading "*" or "@", the
// trailing alarm marks and a colour suffix "[n]" / "[nn]" / "[A]".."[D]" are taken off.
// display receives at most 42 bytes and a NUL (43 bytes).
int split_item_text(Context& ctx, const char* text, char* display);

enum class ItemListMode { full_list, editor_list, memory_list };

// One row per item into the current window: the full list (rows 3.., colours and times), the
// schedule editor's list (rows 3.., texts unchanged) or its memory list (rows 17.., "[f･n]").
void draw_item_list(Context& ctx, const char* const* times, const char* const* texts, int count,
                    ItemListMode mode);

// The window with the whole of today's (which = 0) or tomorrow's (1) list; closes on a key.
void show_full_day_list(Context& ctx, int which);
