// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"

void fill_blanks_in_window(Context&, int, int, int, int) {}
