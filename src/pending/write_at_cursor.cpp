// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"

void write_at_cursor(Context&, const char*) {}
