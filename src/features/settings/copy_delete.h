#pragma once
// Copy and delete of menu entries, with six clipboard slots held as the entries 1-6 of page 0,
// and the choice of a function key to register.
struct Context;

// The whole copy-and-delete mode, starting at page and entry: f･1-f･6 insert clipboard slot
// 1-6, SHIFT + f･1-f･6 copy the current entry into it, "-" deletes, RETURN saves the
// configuration file, ESC or a click reads it back (emptying the clipboard).
void copy_and_delete_entries(Context& ctx, int page, int entry);
// Removes entry (1-9) of page: the entries after it move up one place and the count drops by
// one. Returns the new current entry: the one before when the last entry (not entry 1) went.
// On the empty position after the last entry the last entry goes.
int delete_entry(Context& ctx, int page, int entry);
// Copies title, comment, directory, command and the launch flags of one entry to another
// (page 0 is the clipboard).
void copy_entry(Context& ctx, int source_page, int source_entry, int target_page, int target_entry);
// The clipboard panel in the upper side window; the menu window is current afterwards.
void show_entry_clipboard(Context& ctx);
// Asks for a function key (f･1-f･10, SHIFT for 11-20, or a click on a label) and opens its
// registration form.
void choose_function_key(Context& ctx);
// The window of choose_function_key: the slot 1-20 chosen, or 0 for ESC or a right click. TAB
// (and a click on the tenth label) switches the half of the five-key label row.
int ask_function_key(Context& ctx);

// The rows "T" and "-" (copy and delete) and "F" (function-key choice) of the main loop.
struct LoopPass;
bool dispatch_copy_delete_keys(Context& ctx, LoopPass& pass);
