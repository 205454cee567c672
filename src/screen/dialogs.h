#pragma once
// The small modal dialogs shared by the shell and other parts of the program: the YES/NO
// chooser, the one-line input, the framed line-input dialog, the stored-command list and the
// page list. Each runs its own poll_key loop, so the clock keeps running.
struct ScreenContext;

// "ＹＥＳ" at window (column, row) and "ＮＯ" ten columns further, the selected one reversed
// (selected 1 = YES, 0 = NO).
void draw_yes_no(ScreenContext& ctx, int selected, int column, int row);

// The chooser: LEFT/RIGHT move, RETURN takes the choice, "Y" gives 1, ESC or "N" give 0.
// With MOUSE ON the mark follows the pointer over YES or NO, a left click there takes that
// button and a right click gives 0. The click map fits the quit confirmation's placement.
int ask_yes_no(ScreenContext& ctx, int column, int row, int initial);

// Edits text in a field at window (column, row) through the line editor on a working copy of
// at most 79 bytes. mode 1: UP/DOWN open the stored-command list; mode 3: UP/DOWN copy the
// text back and return that key. Returns 1 (RETURN; the text gets the copy), 0 (ESC; the text
// is left alone) or, in mode 3, the key. text must hold at least capacity + 1 bytes and, in
// mode 1, 80 bytes. Clicks (MOUSE ON) are mapped as in the framed dialog: a left click on its
// input rows accepts, on its title row opens the stored-command list (mode 1), a right click
// or a left click anywhere else cancels.
int input_line(ScreenContext& ctx, char* text, int column, int row, int capacity, int mode, int colour,
               int fep_allowed);

// What the line-input dialog asks for: options to add to a command, the password (at most 7
// bytes, shown as one asterisk per byte), or a command line to execute.
enum class LineUse { options, password, execute };

// The framed line-input dialog for use. The screen under it is put back. Returns 1 accepted, 0
// cancelled (text unchanged). text holds 80 bytes.
int ask_line(ScreenContext& ctx, char* text, LineUse use);

// The "Ｃommand  Ｓelect" list over the open dialog: appends the chosen command (and, for the
// stored commands 1-9, a blank) while text stays within limit bytes. Returns text.
char* select_command(ScreenContext& ctx, char* text, int limit);

// The "Ｐage  Ｓelect" list: returns the chosen page (1-14) or 0. TAB edits the title of the
// marked page and saves the configuration.
int select_page(ScreenContext& ctx, int current_page);

// The list picker: items 1..count (items[1] .. items[count], each holding width + 1 bytes)
// with a mark that UP/DOWN move; RETURN, "P" or blank take the marked item, a digit or "A"-"E"
// names one, ESC or "0" cancel (0). TAB edits the marked item of a list of 14. A left click
// on an item's row takes it, a right click cancels (MOUSE ON).
int pick_from_list(ScreenContext& ctx, char** items, int count, int width, int start);

// Writes the label of old_item normally and the one of new_item reversed, at window column 3,
// row i + 2 (or 2i + 1 with double_spacing).
void mark_list_item(ScreenContext& ctx, int new_item, int old_item, int colour, int double_spacing);

// "[1]" .. "[9]", "[A]" .. "[E]" for 10-14, at the cursor.
void print_item_label(ScreenContext& ctx, int n);
