// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"

void restore_graphics(Context&) {}
