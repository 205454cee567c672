#pragma once
// The header panel on the left of the menu screen (date, digital and analogue clock, drive box,
// information box) and the idle tick that keeps it, the alarms, the hourly signal and the change
// of day running. Every key poll runs clock_tick once.
struct Context;

// The modes of the idle tick. A key read passes the key itself: 0 (no key) is a poll, any other
// key is activity.
enum TickMode : int {
  kTickPoll = 0,       // a normal poll
  kTickActivity = 1,   // activity: only restarts the saver count-down
  kTickStopAlarm = 2,  // activity that also stops a sounding alarm, then the whole tick except
                       // the once-a-second clock redraw
};

// The idle tick in mode (a TickMode, or the key of a key read). Returns true when the day
// changed (the main screen has then been redrawn).
bool clock_tick(Context& ctx, int mode);

// Reads today's date, loads the colours, today's and tomorrow's lists, the event text and the
// holiday tables, and the current maxim; shows the event text when there is one.
void start_of_day(Context& ctx);

// Draws the whole header and the right-hand panels and the function-key labels.
void draw_header(Context& ctx);

// Year, month, day and weekday at the top left (English or Japanese by EJ_DISP).
void draw_date_block(Context& ctx);

// The digital clock on row 7 and the analogue hands; full redraws the hands unconditionally.
void draw_clock(Context& ctx, bool full);

// The clock panel painted afresh with the digital clock and all hands.
void redraw_clock(Context& ctx);

// "Disk", the letter of drive_shown and ":" on row 13; highlight reverses the letter.
void draw_drive_box(Context& ctx, bool highlight);

// DOS version, processor and memory in the information box.
void show_system_info(Context& ctx);

// The maxim (which = 0) or today's event text (1) in the information box, written in columns
// from right to left.
void show_box_text(Context& ctx, int which);

// Ten rising two-tone beeps.
void sound_alarm(Context& ctx);

// Shows item i of today's list in the message strip; the first alarm display waits for a key.
void show_alarm_item(Context& ctx, int i);

// The pause after a launched program ("press a key", before the menu screen is set up): waits
// for a key or a click, and meanwhile sounds each alarm of today's list at its minute, once (the
// menu that follows does not sound it again in that minute).
void wait_key_after_program(Context& ctx);
