#pragma once
// The menu's hold on the screen: taking it over, giving it back, and the ways the process ends
// from inside the menu.
struct Context;

// Takes the screen over: FEP kit, key codes, console modes and graphics. The main screen is
// drawn on it by open_main_screen (features/main_screen).
void screen_setup(Context& ctx);
// Gives the screen back: key definitions, FEP state, graphics; with cursor_on the console's
// function-key line and cursor come back too.
void screen_restore(Context& ctx, bool cursor_on);
// screen_restore(true), then ends the process with exit_code. Never returns.
[[noreturn]] void quit_program(Context& ctx, int exit_code);
// The quit dialog: yes ends the process with exit code 1, no closes the window and returns.
void confirm_quit(Context& ctx);
// The message of a refused launch (LaunchPlan::refused) in the message strip, until a key.
void show_launch_refused(Context& ctx);
