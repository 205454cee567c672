// TEMPORARY: replaced when the owner lands the real one
#include "shell/main_loop.h"

bool dispatch_scheduler_keys(Context&, LoopPass&) { return false; }
