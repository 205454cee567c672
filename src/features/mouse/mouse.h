#pragma once
// The maps from pointer position to the region codes (MouseCode) that the key loops compare
// alongside the key, and the mouse in the main loop. The pointer itself is screen/pointer.h.
#include <cstdint>

#include "features/mouse/mouse_codes.h"
#include "screen/pointer.h"

struct Context;

// The region of the main screen under the pointer (the function-key boxes of the current
// five- or ten-key mode, entries, title bars, header boxes, panels, key-help lines).
MouseCode menu_hit_code(Context& ctx);
// The same map for a pixel position; ten_keys: the function-key row shows ten boxes.
MouseCode menu_hit_code_at(int x, int y, bool ten_keys);

// The schedule list: 1 upper half, 2 lower half, else 0.
int list_half_hit(int x, int y);
// Environment settings: the field number, or -1 (title), -3, or -2 for nothing.
int environment_settings_hit(int x, int y);
// Settings forms of kind 9 or 11: 0-4 for their buttons, -1 the title, -2 for nothing.
int settings_form_hit(int x, int y, int kind);

// The mouse in the main loop (MOUSE ON only).
struct LoopPass;
// Before the first pass: a position read without drawing, remembered as the position seen.
void begin_menu_pointer(Context& ctx);
// After the key read of a pass: the selection bar follows the pointer onto an entry line; with
// a button down a click on an entry of the page launches it (the key becomes RETURN), any other
// region's code stays in pass.mouse_code with the key "|" (7Ch), which no command uses. With no
// button down the code is 0.
void take_menu_click(Context& ctx, LoopPass& pass);
// The click-only rows of the dispatch: the drive box (left click on either half, or a click on
// the drive line of the key-help panel) steps the drive shown.
bool dispatch_mouse_keys(Context& ctx, LoopPass& pass);
