#pragma once
// One pass of the main loop as the features' dispatch rows see it, and the menu steps that
// several features share (moving the selection, turning pages, command letters).
#include <span>

#include "features/mouse/mouse_codes.h"
#include "screen/key_reads.h"

struct Context;

// Moves the selection for DOWN (18h, 0Ah) and UP (05h, 0Bh) over the page's entries plus
// extra_slots (never beyond 9), wrapping at both ends, and highlights the new entry. Other keys,
// and a page without entries, return entry unchanged.
int step_entry(Context& ctx, int key, int entry, int page, int extra_slots, int attribute);

// Next page for RIGHT (04h, 0Ch), a left click with code 31 or ROLL UP (11h) while the calendar
// is hidden; previous page for LEFT (13h, 08h), code 30 or ROLL DOWN (12h). Skips pages without
// entries (at most 14 steps, or one with single_step), then shows the new page with entry 1.
// Other keys return page unchanged without drawing.
int step_page(Context& ctx, int key, MouseCode mouse_code, int page, int attribute, int single_step);

// True when key equals letter, or when the key-help panel is shown and mouse_code equals
// panel_code (a click on that command in the panel).
bool is_command(Context& ctx, int key, int letter, MouseCode mouse_code, MouseCode panel_code);

// What one pass of the main loop hands to the rows of the dispatch table.
struct LoopPass {
  int key = 0;                        // upper-cased KeyCode of the pass (or the key of a macro)
  MouseCode mouse_code = kMouseNone;  // region of the pass; kMouseNone when no button is down
  int argument = 0;                   // macro argument (upper case) or 0
  int shift_state = 0;                // SHIFT state shown on the label row
};

// The command letter of a key macro: an entry or function-key command starting with "=" names
// the key of the pass in its second character and, after a third "=", the argument in its
// fourth. Returns false for a command that is no macro.
bool parse_key_macro(const char* command, int& key, int& argument);

// One row of a dispatch table: the row acts when the key of the pass is key, or when its
// MouseCode is click (with panel_only, a command of the key-help panel, which counts only while
// the panel is shown), and the guard, if any, holds. A key of 0 or a click of kMouseNone matches
// nothing.
struct DispatchRow {
  int key = 0;
  MouseCode click = kMouseNone;
  bool panel_only = false;
  bool (*guard)(const Context& ctx) = nullptr;
  void (*action)(Context& ctx, LoopPass& pass) = nullptr;
};

// Runs the action of the first row that matches the pass, in table order; false when none does.
bool run_dispatch_rows(Context& ctx, LoopPass& pass, std::span<const DispatchRow> rows);
