#pragma once
// The environment settings editor: two pages of switches, choices and text fields of the
// settings, changed on a working copy and stored, saved and applied only on RETURN.
struct Context;

// The whole editor for page 0 (first screen) or 1 (second screen). RETURN stores the page's
// values, rewrites the configuration file and redraws what they change at once; ESC or a right
// click leaves the settings and the file as they were.
void edit_environment(Context& ctx, int page);

// The rows "E" and "R" of the main loop (also the clicks on them in the key-help panel).
struct LoopPass;
bool dispatch_environment_keys(Context& ctx, LoopPass& pass);
