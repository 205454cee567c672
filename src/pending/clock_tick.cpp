// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"

bool clock_tick(Context&, int) { return false; }
