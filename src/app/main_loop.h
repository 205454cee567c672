#pragma once
// The main loop of the menu and its key dispatch.
#include "features/loop_pass.h"
#include "features/scheduler/scheduler_keys.h"

struct Context;

// Entered once by start-up after the screen is painted; never returns. With
// run_start_reference set (a fresh start), the ST_EXE program reference runs first.
[[noreturn]] void main_loop(Context& ctx, int run_start_reference);

// The rows of the dispatch table, one function per subsystem, each in its subsystem's own
// files. Each runs the first of its rows that matches the pass and returns true, or returns
// false when none matches. The main loop tries them in this order; the rows of different
// subsystems never match the same key or code.
bool dispatch_shell_keys(Context& ctx, LoopPass& pass);
