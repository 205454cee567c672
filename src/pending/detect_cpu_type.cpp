// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"
#include "startup/header_links.h"

int detect_cpu_type(Context&) { return 9; }
