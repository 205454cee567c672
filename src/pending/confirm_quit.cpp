// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"
#include "startup/startup.h"

void confirm_quit(Context& ctx) { quit_program(ctx, 1); }
