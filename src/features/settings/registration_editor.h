#pragma once
// The registration form: what a menu entry or a function key starts (display name, comment,
// directory, command line) and its launch flags. The form edits copies; only RETURN stores them
// into the menu data and rewrites the configuration file.
#include "model/model.h"

struct Context;
struct LoopPass;

// The texts of the form, each with room for its field's capacity. The function-key form has no
// comment and a display name of at most 6 bytes.
struct LaunchTexts {
  char name[23] = {};       // capacity 22 (menu entry) or 6 (function key)
  char comment[23] = {};    // capacity 22, the most the menu page shows in its parentheses
  char directory[38] = {};  // capacity 37
  char command[38] = {};    // capacity 37
};

// Opens the form for entry 1-9 of the current page; an entry beyond the page's count is a new
// one, stored after the last (the count grows on RETURN). RETURN also saves the configuration
// and redraws the menu page; ESC closes the window and changes nothing.
void edit_menu_entry(Context& ctx, int entry);

// The same for function-key slot 1-20; on RETURN the label is built anew from the display name.
// The caller redraws the function-key labels.
void edit_function_key(Context& ctx, int key);

// The form shared by both: draws the labels, fields and flags row and edits them until RETURN
// or ESC, which it returns (kKeyReturn or kKeyEscape). entry_form selects the menu-entry layout,
// where the FEP is wanted in the name and comment fields; the function-key form never switches
// the FEP. The password flag is not on the form and is left as it is.
int edit_launch_form(Context& ctx, LaunchTexts& texts, LaunchFlags& flags, int entry_form);

// The flags row on window row 11 (menu entry) or 9 (function key): the selected item (first, or
// pause when first is negative) moves with the arrows and changes with the space bar. Returns 0
// for UP (back to the text fields), 1 for RETURN, 2 for ESC.
int edit_launch_flags(Context& ctx, LaunchFlags& flags, int row, int first);

// Inverts the resident flag and shows its value; the FEP item of the flags row is shown when the
// FEP setting is on and the entry is no longer resident, otherwise its 15 cells are blanked.
void toggle_resident_mode(Context& ctx, LaunchFlags& flags, int entry_form);

// The main-loop rows of the registration editor: "D" (or the key-help panel's line 201) edits
// the current entry and "+" adds an entry after the last while the page has room.
bool dispatch_registration_keys(Context& ctx, LoopPass& pass);
