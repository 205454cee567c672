#pragma once
// The header panel on the left of the menu screen: date, digital and analogue clock, drive box
// and information box. The idle tick (features/main_screen) keeps the clock going.
#include <cstdint>

#include "platform/fixed_text.h"

struct Context;

// The "HH:MM:SS" of a seconds count of the clock.
void make_time_text(FixedText<8>& t, int64_t seconds);

// Year, month, day and weekday at the top left (English or Japanese by EJ_DISP).
void draw_date_block(Context& ctx);

// The digital clock on row 7 and the analogue hands; full redraws the hands unconditionally.
void draw_clock(Context& ctx, bool full);

// The seconds of the 24-hour digital clock after its ":" (none on the 12-hour clock).
void draw_clock_seconds(Context& ctx);

// The clock panel painted afresh with the digital clock and all hands.
void redraw_clock(Context& ctx);

// "Disk", the letter of drive_shown and ":" on row 13; highlight reverses the letter.
void draw_drive_box(Context& ctx, bool highlight);

// DOS version, processor and memory in the information box.
void show_system_info(Context& ctx);

// The maxim (which = 0) or today's event text (1) in the information box, written in columns
// from right to left.
void show_box_text(Context& ctx, int which);
