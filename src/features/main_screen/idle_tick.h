#pragma once
// The program's heartbeat: every key read runs the idle tick once (through run_idle_tick,
// screen/screen_context.h). It keeps the clock, starts the screen saver, sounds the alarms and
// the hourly signal, and turns the day.
#include "screen/screen_context.h"

struct Context;

// The idle tick in mode. Returns true when the day changed (the main screen has then been
// redrawn). Features call it through run_idle_tick, which the context wires to it.
bool idle_tick(Context& ctx, TickMode mode);
