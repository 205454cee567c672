#pragma once
// One life of the process: finding the data directory, allocating the model, the console and
// graphics set-up and restore, the ways the process ends, and the entry into the main loop.
#include <cstddef>

#include "features/session/screen_session.h"
#include "screen/allocation.h"

struct Context;

// Sets configuration_name, data_directory and returned of ctx.process from the program's
// arguments: argument 1 (cut to 11 bytes), else KV_DATA.DAT, else the program itself, each
// searched in the current directory and then along PATH. Nothing found: data_directory is empty.
void find_data_directory(Context& ctx);

// Runs the start-up steps and enters the main loop. Never returns.
[[noreturn]] void program_main(Context& ctx);

// Step 1 of start-up: the switches that start cleared or set regardless of the model's
// initial values.
void reset_start_switches(Context& ctx);
// Step 2 of start-up: charges every text field of the model, the scratch buffers and the two
// day lists to the allocation budget.
void allocate_model(Context& ctx);
