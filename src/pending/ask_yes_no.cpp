// TEMPORARY: replaced when the owner lands the real one
#include "shell/dialogs.h"

int ask_yes_no(Context&, int, int, int initial) { return initial; }
