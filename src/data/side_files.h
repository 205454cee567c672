#pragma once
// The small side files of the data directory: FEP mode names and switching commands
// (KV_FEP.DAT), the colour sets (KV_COLOR.DAT, KV_W_COL.DAT), the maxims (KV_MAXIM.DAT), and
// the text-file copies that keep the mirror directory up to date.
#include "data/data_context.h"

// Fills ctx.side.fep_modes: mode 0 is FEP_OFF_NAME, modes 1-15 the "(" lines of KV_FEP.DAT.
void load_fep_names(DataContext& ctx);
// Appends the "<A" (activate) or "<D" block of FEP mode `mode` from KV_FEP.DAT (read through
// slot B) to the launch file open in slot A. Writes nothing when the header or block is missing.
void copy_fep_commands(DataContext& ctx, int mode, bool activate);
// Fills ctx.side.colours from today's block of KV_W_COL.DAT (WEEK_COL ON) or from
// KV_COLOR.DAT; a missing file or block leaves the colours as they are.
void load_colours(DataContext& ctx);
// Chooses a line of a data-directory file into target (at least 57 bytes; cut to 56 bytes):
// n > 0 line n, n < 0 line -n (line 1 past the end), -600 the last line, 0 a random line.
// Returns the number of the line chosen; a missing file leaves target unchanged. A file
// without a usable line gives an empty target and 0.
int pick_line(DataContext& ctx, char* target, const char* file, int n);
// pick_line from KV_MAXIM.DAT into ctx.side.maxim; the result becomes view.maxim_number.
int load_maxim(DataContext& ctx, int n);
// Copies a text file from one DOS directory to another (both ending in a backslash); nothing
// happens when the directory texts are equal ignoring letter case. False when the source or
// the destination could not be opened, or the copy could not be written.
bool copy_text_file(DataContext& ctx, const char* name, const char* from, const char* to);
// Copies a saved data file to DAT_PATH when it is set.
void mirror_data_file(DataContext& ctx, const char* name);

// The next number 0..bound-1 of the program's random generator (seeded from the clock).
int random_below(DataContext& ctx, int bound);
