#pragma once
// The main loop's rows for the scheduler: the calendar, the day windows and the lists.
struct Context;
struct LoopPass;

bool dispatch_scheduler_keys(Context& ctx, LoopPass& pass);
