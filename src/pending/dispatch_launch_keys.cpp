// TEMPORARY: replaced when the owner lands the real one
#include "shell/main_loop.h"

bool dispatch_launch_keys(Context&, LoopPass&) { return false; }
