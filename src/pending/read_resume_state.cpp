// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"

int read_resume_state(Context&) { return 0; }
