#pragma once
// One life of the process: finding the data directory, allocating the model, the console and
// graphics set-up and restore, the ways the process ends, and the entry into the main loop.
#include <cstddef>

struct Context;

// A zero-filled block of count * size bytes from the program's fixed allocation budget
// (ctx.machine.heap). When the budget is exhausted: screen_restore(true), "ﾒﾓﾘｰｴﾗｰ!" on the
// standard error output and exit code 1; it never returns null.
void* alloc_zeroed(Context& ctx, std::size_t count, std::size_t size);
inline void* alloc_zeroed(Context& ctx, std::size_t size) { return alloc_zeroed(ctx, 1, size); }

// Sets configuration_name, data_directory and returned of ctx.process from the program's
// arguments: argument 1 (cut to 11 bytes), else KV_DATA.DAT, else the program itself, each
// searched in the current directory and then along PATH. Nothing found: data_directory is empty.
void find_data_directory(Context& ctx);

// Takes the screen over: FEP kit, key codes, console modes, graphics, background and header.
void screen_setup(Context& ctx);
// Gives the screen back: key definitions, FEP state, graphics; with cursor_on the console's
// function-key line and cursor come back too.
void screen_restore(Context& ctx, bool cursor_on);
// screen_restore(true), then ends the process with exit_code. Never returns.
[[noreturn]] void quit_program(Context& ctx, int exit_code);
// The quit dialog: yes ends the process with exit code 1, no closes the window and returns.
void confirm_quit(Context& ctx);
// Runs the start-up steps and enters the main loop. Never returns.
[[noreturn]] void program_main(Context& ctx);

// Step 1 of start-up: the switches that start cleared or set regardless of the model's
// initial values.
void reset_start_switches(Context& ctx);
// Step 2 of start-up: charges every text field of the model, the scratch buffers and the two
// day lists to the allocation budget.
void allocate_model(Context& ctx);
