#pragma once
// The five memo files KV_MEMO1.DAT to KV_MEMO5.DAT and the daily memo QDyymmdd.DAY: a page of
// 18 lines of at most 60 bytes each, read in a window over the menu and edited in place.
#include <array>
#include <cstddef>

#include "host/posix/dos.h"

struct Context;

constexpr int kMemoLines = 18;
constexpr int kMemoLineCapacity = 60;  // bytes of text per line

struct MemoText {
  // Each line is NUL-terminated and never ends inside a double-byte character.
  std::array<std::array<char, kMemoLineCapacity + 2>, kMemoLines> lines{};
  char* line(int i) { return lines[static_cast<std::size_t>(i)].data(); }
  const char* line(int i) const { return lines[static_cast<std::size_t>(i)].data(); }
};

// The file name of memo n: KV_MEMO<n>.DAT for 1-5, QD<yy><mm><dd>.DAY of today for 0
// (out holds at least 13 bytes).
void memo_file_name(Context& ctx, int n, char* out);
// Reads the memo file name (in the D_MEMO directory when set, else in the data directory) into
// text. Lines are cut to 60 bytes (59 when the 60th byte starts a double-byte character); a
// missing file or missing lines give empty lines. False when the file could not be opened.
bool read_memo(Context& ctx, MemoText& text, const char* name);
// Writes the 18 lines, each with its line feed, as an atomic rewrite; then mirrors the file to
// DAT_PATH (only when it lives in the data directory) and parks the heads when RETRACT is 1.
// A file changed on disk since it was read keeps what it holds and the lines go to its side
// file (save_text_file); failed when nothing could be written (the old file stays as it was).
SaveOutcome write_memo(Context& ctx, const MemoText& text, const char* name);

// Opens, shows and closes memo n (0 = today's daily memo); RETURN edits it.
void show_memo(Context& ctx, int n);
// The editor of the memo window: f･5 saves to name, ESC or a right click discards the changes.
void edit_memo(Context& ctx, int n, MemoText& text, const char* name);
// Draws the 18 lines at window (3, 3) onward in the window-text colour, blanking each to 60 cells.
void draw_memo_lines(Context& ctx, const MemoText& text);
// Empties line `line` first when empty_it is set, then draws the lines with the cursor hidden
// and leaves the underline cursor on.
void redraw_memo(Context& ctx, MemoText& text, int line, int empty_it);
// The title on the window's top row (screen row 4); also wipes the editor's key hint.
void draw_memo_title(Context& ctx, int n);
// Inserts today's items of one origin kind (0 schedule, 1 and 2 the two event kinds) at line
// `at`, in the list's order, as far as the last line stays free.
void insert_today_items(Context& ctx, MemoText& text, int at, int kind);

// The memo rows of the main loop's dispatch ("M" "N" "B" "V" "Z" "W" and the clock quarters).
struct LoopPass;
bool dispatch_memo_keys(Context& ctx, LoopPass& pass);
