#pragma once
// Operations of facilities that are still being built; their own headers take over here.
struct Context;

#if __has_include("startup/launch.h")
#include "startup/launch.h"
#else
void run_program_reference(Context& ctx, const char* text);
#endif

#if __has_include("shell/help.h")
#include "shell/help.h"
#else
// Shows the key help in the lower right panel when shown is 0, the lower schedule panel
// otherwise; returns the new state (1 = help shown).
int toggle_help_panel(Context& ctx, int shown);
#endif
