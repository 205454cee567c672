#pragma once
// The export of a found list to a file of the user's choice.
#include "data/schedule_state.h"

struct Context;

// Asks for a file name and writes the first count lines of table to it in the memo directory
// (write_export_file). A name that cannot be written, or that names one of the program's own
// files, is refused with a message and asked for again until the entry is cancelled.
void export_lines(Context& ctx, const ScheduleTable& table, int count);
