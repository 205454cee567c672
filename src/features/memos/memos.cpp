#include "features/memos/memos.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/configuration.h"
#include "data/disk_heads.h"
#include "data/kept_edits.h"
#include "data/saving.h"
#include "data/side_files.h"
#include "features/context.h"
#include "features/loop_pass.h"
#include "features/session/file_messages.h"
#include "features/session/unsaved_edits.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/line_editor.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

constexpr int kLast = kMemoLines - 1;
// The memo window and its console window (columns 14-77, rows 4-24).
constexpr int kLeft = 14, kTop = 4, kRight = 78, kBottom = 24;
// A file line is read in pieces of at most this many bytes (with its line feed).
constexpr int kPieceBytes = 79;

int length(const char* line) { return static_cast<int>(std::strlen(line)); }

bool last_line_free(const MemoText& text) { return text.line(kLast)[0] == '\0'; }

void clear_line(MemoText& text, int i) { std::memset(text.line(i), 0, kMemoLineCapacity + 2); }

// Lines at .. 16 move down one; line 17 falls off (callers make sure it is empty); line at is
// emptied.
void open_line(MemoText& text, int at) {
  for (int i = kLast - 1; i >= at; --i) std::memcpy(text.line(i + 1), text.line(i), kMemoLineCapacity + 2);
  clear_line(text, at);
}

// Lines at + 1 .. 17 move up one; line 17 is emptied.
void remove_line(MemoText& text, int at) {
  for (int i = at; i < kLast; ++i) std::memcpy(text.line(i), text.line(i + 1), kMemoLineCapacity + 2);
  clear_line(text, kLast);
}

// The longest prefix of text of at most limit bytes that does not end inside a double-byte
// character.
int whole_characters(const char* text, int limit) {
  int n = length(text);
  if (n <= limit) return n;
  return shift_jis_byte_class(text, limit) == ByteClass::trail ? limit - 1 : limit;
}

// A cursor index on line, kept inside it and off the second byte of a double-byte character.
int column_on(const char* line, int column) {
  const int n = length(line);
  if (column > n) column = n;
  if (column < 0) column = 0;
  if (column > 0 && shift_jis_byte_class(line, column) == ByteClass::trail) --column;
  return column;
}

// The DOS path of a memo file and the open_data_file mode base that goes with it: the D_MEMO
// directory as a full path (slot B), otherwise the data directory (slot A).
int memo_location(Context& ctx, const char* name, std::string& path) {
  const FixedText<37>& dir = ctx.model.settings.memo_directory;
  if (dir.empty()) {
    path = name;
    return 0;
  }
  path = dir.c_str();
  // A root such as "A:\" already ends in a backslash.
  if (path.size() > 3 || path.back() != '\\') path += '\\';
  path += name;
  return 4;
}

// One line of the file from a read piece: a longer piece is cut to the line's capacity
// without splitting a character; a shorter one loses its line feed. A last line without a
// line feed keeps all its characters.
void take_piece(char* line, const char* piece) {
  int n = length(piece);
  if (n > kMemoLineCapacity) {
    n = shift_jis_byte_class(piece, kMemoLineCapacity - 1) == ByteClass::lead ? kMemoLineCapacity - 1
                                                                              : kMemoLineCapacity;
  } else {
    if (n > 0 && piece[n - 1] == '\n') --n;
    // A file cut inside a character ends the line before it.
    if (n > 0 && shift_jis_byte_class(piece, n - 1) == ByteClass::lead) --n;
  }
  std::memcpy(line, piece, static_cast<std::size_t>(n));
  line[n] = '\0';
}

void draw_key_hint(Context& ctx, int n) {
  const int colour = role(ctx, kRoleWindowTitle);
  if (n == 0)
    put_text(ctx, 17, 4, colour, "f･1:Date  f･2:Schedule  f･3:Event_1  f･4:Event_2  f･5:Save"_sjis);
  else
    put_text(ctx, 57, 4, colour, "f･5:Save  f･6:DEL"_sjis);
}

// " ", month, "月", day, "日（", weekday, "）" with full-width digits and no leading zeros; in
// English " Sun, Dec 20".
void date_line(Context& ctx, char* out) {
  static constexpr const char* kWeekdays[7] = {"日"_ja, "月"_ja, "火"_ja, "水"_ja,
                                               "木"_ja, "金"_ja, "土"_ja};
  const Today& today = ctx.today;
  const int weekday = (today.weekday % 7 + 7) % 7;
  if (in_english(ctx)) {
    static constexpr const char* kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::snprintf(out, kMemoLineCapacity + 1, " %s, %s %d", kDays[weekday], kMonths[(today.month + 11) % 12],
                  today.day);
    return;
  }
  std::string s = " ";
  auto digits = [&](int value) {
    char d[8];
    std::snprintf(d, sizeof d, "%d", value);
    for (const char* p = d; *p; ++p) s += digit_glyph(ctx, *p, 1);
  };
  digits(today.month);
  s += "月"_ja;
  digits(today.day);
  s += "日（"_ja;
  s += kWeekdays[weekday];
  s += "）"_ja;
  std::snprintf(out, kMemoLineCapacity + 1, "%s", s.c_str());
}

// BS at the start of line `line` (> 0): as much of the line as fits joins the line above.
// Returns whether the lines changed.
bool join_with_previous(Context& ctx, MemoText& text, int line) {
  char* above = text.line(line - 1);
  char* here = text.line(line);
  const int former = length(above);
  if (former >= kMemoLineCapacity) return false;
  const int moved = whole_characters(here, kMemoLineCapacity - former);
  std::memcpy(above + former, here, static_cast<std::size_t>(moved));
  above[former + moved] = '\0';
  std::memmove(here, here + moved, static_cast<std::size_t>(length(here) - moved + 1));
  if (here[0] == '\0') remove_line(text, line);
  ctx.input.edit_cursor = former;
  return true;
}

// RETURN at byte cursor of line `line`: the rest of the line opens a new line below it.
bool split_line(Context& ctx, MemoText& text, int line, int cursor) {
  if (!last_line_free(text) || line >= kLast) return false;
  open_line(text, line + 1);
  char* here = text.line(line);
  cursor = column_on(here, cursor);
  std::strcpy(text.line(line + 1), here + cursor);
  std::memset(here + cursor, 0, static_cast<std::size_t>(kMemoLineCapacity + 2 - cursor));
  ctx.input.edit_cursor = 0;
  return true;
}

}  // namespace

void memo_file_name(Context& ctx, int n, char* out) {
  if (n >= 1 && n <= 5) {
    std::snprintf(out, 13, "KV_MEMO%d.DAT", n);
    return;
  }
  const Today& today = ctx.today;
  auto two_digits = [](int value) { return static_cast<unsigned>((value % 100 + 100) % 100); };
  char name[32];
  std::snprintf(name, sizeof name, "QD%02u%02u%02u.DAY", two_digits(today.year), two_digits(today.month),
                two_digits(today.day));
  std::memcpy(out, name, 13);
}

bool read_memo(Context& ctx, MemoText& text, const char* name) {
  text = MemoText{};
  std::string path;
  const int mode = memo_location(ctx, name, path);
  if (!open_data_file(ctx, path.c_str(), mode)) return false;
  DosFile& file = data_file_slot(ctx, mode);
  // A piece that ends in the first byte of a double-byte character hands that byte on to the
  // next piece, so the rest of a long line never starts with half a character.
  char piece[kPieceBytes + 2] = {};
  char carry = 0;
  for (int i = 0; i < kMemoLines; ++i) {
    const int start = carry ? 1 : 0;
    piece[0] = carry;
    if (!file.read_line(piece + start, kPieceBytes + 1 - start)) {
      if (!carry) break;
      piece[1] = '\0';
    }
    carry = 0;
    const int n = length(piece);
    if (n == kPieceBytes && piece[n - 1] != '\n' && shift_jis_byte_class(piece, n - 1) == ByteClass::lead) {
      carry = piece[n - 1];
      piece[n - 1] = '\0';
    }
    take_piece(text.line(i), piece);
  }
  close_data_file(ctx, mode);
  return true;
}

namespace {

// The file's bytes: the 18 lines, each with its line feed.
std::string memo_file_text(const MemoText& text) {
  std::string lines;
  for (int i = 0; i < kMemoLines; ++i) {
    lines += text.line(i);
    lines += '\n';
  }
  return lines;
}

// The memo's lines beside its file (KV_MEMO1.NEW, QD921219.NEW) when they differ from what was
// read: what is open in the editor when a signal ends the program.
std::string keep_memo(Context& ctx, const MemoText& text, const MemoText& loaded, const char* name) {
  bool changed = false;
  for (int i = 0; i < kMemoLines; ++i) changed = changed || std::strcmp(text.line(i), loaded.line(i)) != 0;
  if (!changed) return std::string();
  std::string path;
  const int mode = memo_location(ctx, name, path) + 1;
  return keep_text_beside(ctx, path, mode, memo_file_text(text));
}

}  // namespace

SaveOutcome write_memo(Context& ctx, const MemoText& text, const char* name) {
  std::string path;
  const int mode = memo_location(ctx, name, path) + 1;
  const SaveOutcome outcome = save_text_file(ctx, path, mode, memo_file_text(text));
  if (outcome == SaveOutcome::saved && ctx.model.settings.memo_directory.empty()) mirror_data_file(ctx, name);
  if (ctx.model.settings.retract == 1) retract_disk_heads(ctx);
  return outcome;
}

void draw_memo_lines(Context& ctx, const MemoText& text) {
  const int colour = role(ctx, kRoleWindowText);
  for (int i = 0; i < kMemoLines; ++i) {
    const int n = length(text.line(i));
    put_text_in_window(ctx, 3, i + 3, colour, text.line(i));
    if (n < kMemoLineCapacity) fill_blanks_in_window(ctx, n + 3, i + 3, colour, kMemoLineCapacity - n);
  }
}

void redraw_memo(Context& ctx, MemoText& text, int line, int empty_it) {
  if (empty_it) clear_line(text, line);
  set_cursor_shape(ctx, 0);
  draw_memo_lines(ctx, text);
  set_cursor_shape(ctx, 2);
}

void draw_memo_title(Context& ctx, int n) {
  const int colour = role(ctx, kRoleWindowTitle);
  if (n >= 1 && n <= 5) {
    put_text(ctx, 40, 4, colour, "ＭＥＭＯ_"_sjis);
    put_text(ctx, 49, 4, colour, digit_glyph(ctx, static_cast<char>('0' + n), 0));
    fill_blanks(ctx, 50, 4, colour, 24);
  } else {
    fill_blanks(ctx, 17, 4, colour, 60);
    put_text(ctx, 39, 4, colour, "Ｄaily Ｍemo"_sjis);
  }
}

void insert_today_items(Context& ctx, MemoText& text, int at, int kind) {
  const DayList& list = ctx.days.today;
  for (int i = list.count - 1; i >= 0; --i) {
    if (!last_line_free(text)) return;
    const DayListItem& item = list.items[static_cast<std::size_t>(i)];
    if (item.origin != kind) continue;
    open_line(text, at);
    std::snprintf(text.line(at), kMemoLineCapacity + 1, "%s %s", item.time.c_str(), item.text.c_str());
  }
}

void edit_memo(Context& ctx, int n, MemoText& text, const char* name) {
  int& cursor = ctx.input.edit_cursor;
  cursor = 0;
  move_cursor(ctx, 3, 3);
  set_cursor_and_fep(ctx, 2, true, true);
  draw_key_hint(ctx, n);
  const bool mouse = ctx.model.settings.mouse;
  const int colour = role(ctx, kRoleWindowText);
  const MemoText loaded = text;
  const UnsavedEdit unsaved(ctx, [&text, &loaded, name](Context& c) { return keep_memo(c, text, loaded, name); });

  bool save = false;
  int line = 0;
  for (;;) {
    const KeyCode key = poll_key(ctx);
    if (mouse && ctx.mouse.right) {
      settle_mouse_click(ctx);
      break;
    }
    char* here = text.line(line);
    // The line editor takes a start index inside the line; a negative one would make the
    // field stand-alone.
    cursor = column_on(here, cursor);
    const int r = edit_line(ctx, key, here, kMemoLineCapacity, 3, line + 3, cursor, colour);
    if (r == kEditMouse && mouse && ctx.mouse.right) {
      settle_mouse_click(ctx);
      break;
    }
    if (r == kEditOffLeft) {
      if (line > 0) {
        --line;
        cursor = length(text.line(line));
      } else {
        cursor = 0;
      }
    } else if (r == kEditOffRight || r == kKeyDown) {
      if (line < kLast) {
        ++line;
        cursor = r == kEditOffRight ? 0 : column_on(text.line(line), cursor);
      } else {
        cursor = column_on(text.line(line), cursor);
      }
    } else if (r == kKeyUp) {
      if (line > 0) {
        --line;
        cursor = column_on(text.line(line), cursor);
      }
    } else if (r == 0x19 || r == kKeyF6) {  // CTRL+Y, f･6: delete the line
      remove_line(text, line);
      redraw_memo(ctx, text, line, 0);
    } else if (r == 0x0E) {  // CTRL+N: insert an empty line
      if (last_line_free(text)) {
        open_line(text, line);
        redraw_memo(ctx, text, line, 1);
      }
    } else if (r == kKeyF1) {
      if (last_line_free(text)) {
        open_line(text, line);
        date_line(ctx, text.line(line));
        redraw_memo(ctx, text, line, 0);
      }
    } else if (r == kKeyF2 || r == kKeyF3 || r == kKeyF4) {
      insert_today_items(ctx, text, line, r == kKeyF2 ? 0 : r == kKeyF3 ? 1 : 2);
      redraw_memo(ctx, text, line, 0);
    } else if (r == kEditBackspaceAtStart) {
      if (line > 0 && join_with_previous(ctx, text, line)) {
        --line;
        redraw_memo(ctx, text, line, 0);
      } else {
        cursor = 0;
      }
    } else if (r == kKeyEscape || r == kKeyF5) {
      save = r == kKeyF5;
      break;
    } else if (r >= 100 || r == kEditMouse) {
      if (split_line(ctx, text, line, r / 100)) {
        ++line;
        redraw_memo(ctx, text, line, 0);
      }
      // A left click counts once.
      if (r == kEditMouse) settle_mouse_click(ctx);
    }
  }

  set_cursor_and_fep(ctx, 0, false, true);
  if (save) {
    // A file that could not be written keeps its old contents, and the text stays in the
    // window; the message says why.
    tell_save_outcome(ctx, write_memo(ctx, text, name), name);
  } else {
    read_memo(ctx, text, name);
    draw_memo_lines(ctx, text);
  }
}

void show_memo(Context& ctx, int n) {
  MemoText text;
  char name[13] = {};
  memo_file_name(ctx, n, name);
  read_memo(ctx, text, name);
  open_window(ctx, kLeft, kTop, kRight, kBottom);
  draw_memo_title(ctx, n);
  set_text_colour(ctx, role(ctx, kRoleWindowText), 0);
  draw_memo_lines(ctx, text);

  settle_mouse_click(ctx);
  KeyCode key = 0;
  do {
    key = poll_command_key(ctx);
    if (ctx.model.settings.mouse && (ctx.mouse.left || ctx.mouse.right)) {
      settle_mouse_click(ctx);
      break;
    }
    if (key == kKeyReturn) {
      edit_memo(ctx, n, text, name);
      draw_memo_title(ctx, n);
    }
  } while (key == 0 || key == kKeyReturn);
  close_window(ctx, kLeft, kTop, kRight, kBottom);
}

namespace {

template <int memo>
void memo_row(Context& ctx, LoopPass&) {
  show_memo(ctx, memo);
}

constexpr DispatchRow kMemoRows[] = {
    {'M', kMouseClockUpperLeft, false, nullptr, memo_row<1>}, {'N', kMouseNone, false, nullptr, memo_row<2>},
    {'B', kMouseNone, false, nullptr, memo_row<3>},           {'V', kMouseNone, false, nullptr, memo_row<4>},
    {'Z', kMouseClockLowerLeft, false, nullptr, memo_row<5>}, {'W', kMouseNone, false, nullptr, memo_row<0>},
};

}  // namespace

bool dispatch_memo_keys(Context& ctx, LoopPass& pass) { return run_dispatch_rows(ctx, pass, kMemoRows); }
