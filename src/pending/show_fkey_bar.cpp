// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"

void show_fkey_bar(Context&) {}
