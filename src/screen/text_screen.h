#pragma once
// Direct writes into the text VRAM at absolute positions (no cursor, no console window), and the
// program-level text operations built on the console. Columns and rows are 1-based.
#include <cstdint>

#include "platform/text_vram.h"

struct ScreenContext;

// Attribute byte for an AttributeIndex: colour (low three bits) + 8 x style, where style 0 is
// normal, 1 reverse, 2 blink and 3 or more reverse and blink.
uint8_t attribute_byte(int attribute_index);

// Writes the Shift-JIS text from (column, row) onward in reading order. On row 25 an underscore
// shows as a white blank. Writing stops at the last cell of the screen, and a lead byte without
// its trail byte ends the text.
void put_text(ScreenContext& ctx, int column, int row, int attribute_index, const char* text);
// count blanks from (column, row).
void fill_blanks(ScreenContext& ctx, int column, int row, int attribute_index, int count);
// put_text relative to the console window's top left; the cursor does not move.
void put_text_in_window(ScreenContext& ctx, int column, int row, int attribute_index, const char* text);
void fill_blanks_in_window(ScreenContext& ctx, int column, int row, int attribute_index, int count);
// An empty input field "[" + width blanks + "]" in the window, in the title and input colour roles.
void draw_input_field(ScreenContext& ctx, int column, int row, int width);
// Blanks width - 1 cells of window rows 2 .. last_row (row 1 holds the title).
void clear_window_rows(ScreenContext& ctx, int width, int last_row, int attribute_index);

// Later console output uses colour 0-7, reversed when reverse is set; other colours are ignored.
void set_text_colour(ScreenContext& ctx, int colour, int reverse);
// Copies the rectangle into the window save buffer / back out of it (and frees it). The restored
// rectangle may have fewer rows than the saved one: the rows then come from the buffer's start.
void save_text_rect(ScreenContext& ctx, int left, int top, int right, int bottom);
void restore_text_rect(ScreenContext& ctx, int left, int top, int right, int bottom);
// The number shown in cells (column, row) and (column + 1, row); blanks read as nothing.
int read_screen_number(ScreenContext& ctx, int column, int row);
// Prints the value with thousands commas (at most two), right-aligned in 12 columns at the cursor.
void print_grouped_number(ScreenContext& ctx, long value);
// The grouped digits themselves, as print_grouped_number forms them (out holds 32 bytes).
void group_number_text(long value, char* out);
// Appends blanks to text until it is width bytes long.
void pad_with_blanks(char* text, int width);

// Digit glyph texts: single-cell (wide 0) or full-width (wide 1) for "0"-"9" and ":".
const char* digit_glyph(ScreenContext& ctx, char character, int wide);
