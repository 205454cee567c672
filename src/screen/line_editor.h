#pragma once
// The line editor: edits one line of Shift-JIS text in place in a field on one row of the
// current console window, always inserting, never splitting a double-byte character, and
// handing every key it does not handle back to its caller.
#include "screen/key_reads.h"

struct ScreenContext;

// Result codes besides the key itself and edit_cursor * 100.
constexpr int kEditReturn = 13;           // RETURN in a stand-alone field
constexpr int kEditOffLeft = -1;          // left off a form field, or the 57-byte field is full
constexpr int kEditOffRight = -2;         // right off the end of a form field
constexpr int kEditBackspaceAtStart = 8;  // BS at index 0 of a form field
constexpr int kEditMouse = 0;             // a mouse button is pressed (MOUSE ON)

// Edits text (a NUL-terminated buffer of capacity + 1 bytes) in the field whose first cell is
// (column, row) of the current console window. first_key is handled first, then keys from
// poll_key. start < 0: a stand-alone field with the cursor at the end; otherwise a form field
// with the cursor at byte start. colour: the console colour while editing and the colour of the
// blanks left by deletions. The cursor index is kept in ctx.input.edit_cursor.
int edit_line(ScreenContext& ctx, KeyCode first_key, char* text, int capacity, int column, int row, int start,
              int colour);

enum class ByteClass { single, lead, trail, invalid, none };
// The class of byte index of text, found by scanning from its start; none at or beyond the NUL.
ByteClass shift_jis_byte_class(const char* text, int index);
