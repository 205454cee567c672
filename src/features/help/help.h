#pragma once
// The two full help pages (menu and scheduler commands) and the key-help panel that can take
// the place of the lower right schedule window. Both can be clicked as commands.
struct Context;
struct LoopPass;

// Shows help page 0 (menu) or 1 (scheduler) in a pop-up window and waits. Returns the key typed
// (upper case) or the key of the command line clicked with the left button; 0 for ESC, a right
// click, or a left click beside the command lines.
int show_help_page(Context& ctx, int page);

// The key a left click at (x, y) on help page 0 or 1 stands for: the key of the bracket under
// the pointer on a command line, ESC (1Bh) anywhere else.
int help_page_click_key(int page, int x, int y);

// Hides the key-help panel when shown (the lower schedule panel comes back) and returns 0;
// otherwise shows it in the lower right panel and returns 1.
int toggle_help_panel(Context& ctx, int shown);

// The help pages of a main loop pass: H (or a click on the panel's "[H]", or on the upper right
// quarter of the clock) opens the menu help, J (the panel's "[J]", the lower right quarter)
// the scheduler help; H or J typed there turn the page. The key the page returns replaces the
// key of the pass.
void run_help_pages(Context& ctx, LoopPass& pass);

// The dispatch rows of the help panel: HELP (1Fh) and a click on the lower right title bar
// toggle it.
bool dispatch_help_keys(Context& ctx, LoopPass& pass);
