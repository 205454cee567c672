#pragma once
// Launching what the user chose: menu entries, function keys, the colour tool and the DOS
// shell. A batch launch writes KV_EXE.BAT and lets the caller end the process with exit code 0;
// a resident launch runs the command itself with the terminal handed over and rebuilds the
// whole screen afterwards.
#include "model/launch.h"

struct Context;
struct LoopPass;

// Password check, then the batch or the resident launch. True when the launch file was written
// and the process should end with exit code 0; false after a resident run, a refused password
// or a cancelled dialog.
bool launch_entry(Context& ctx, Launch launch);

// The batch launch of an entry, a function key, the saver or the execute dialog, planned once:
// refused with a message when its lines would carry a control byte, then the option question
// when the source asks for it (the typed text joins the recent texts), then KV_EXE.BAT. False when the
// question was cancelled or the file could not be written.
bool batch_launch(Context& ctx, Launch launch);

// The "Ｐassword" dialog: true when the confirmed text equals P_WORD byte for byte.
bool check_password(Context& ctx);

// A short program reference (ST_EXE, a schedule item): "=" at byte 1 queues the key at byte 2
// for the main loop; otherwise byte 1 names the page ("1"-"9", "A"-"E" in either case) and the
// number from byte 3 the entry. The entry is shown and launched (a key macro entry is queued
// instead); a batch launch ends the process with exit code 0. Anything else does nothing.
void run_program_reference(Context& ctx, const char* text);

// The main loop's rows for the launching keys: "C" the colour tool, "G" (panel 205) the
// execute dialog, "X" the DOS shell, "?" and "!" to "(" the about box.
bool dispatch_launch_keys(Context& ctx, LoopPass& pass);
