#pragma once
// The alarms of today's schedule items: sounded, shown in the message strip, and the program
// reference of a "[" item started once in its minute.
struct Context;

// One step of the idle tick: at second 0 the first item of today's list whose time has come
// sounds its alarm or, for a "[" item, runs its program reference once in that minute; in the
// first 15 seconds of an alarm's minute the alarm sounds again every other second.
void run_item_alarms(Context& ctx);

// Ten rising two-tone beeps.
void sound_alarm(Context& ctx);

// Shows item i of today's list in the message strip; the first alarm display waits for a key.
void show_alarm_item(Context& ctx, int i);

// The pause after a launched program ("press a key", before the menu screen is set up): waits
// for a key or a click, and meanwhile sounds each alarm of today's list at its minute, once (the
// menu that follows does not sound it again in that minute).
void wait_key_after_program(Context& ctx);
