/*
 * Turns a byte stream into text cells, cursor moves and console state. console_write collects
 * escape sequences for apply_escape and hands other bytes to write_char, which pairs double-byte
 * characters and places them through put_at_cursor; that wraps and scrolls inside the window. The
 * decoder state lives in machine.console, so output from different callers forms one stream and
 * must arrive in order. The rectangle calls at the end copy cells directly, without moving the
 * cursor or touching the decoder.
 */
#include "platform/console_library.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/machine.h"

namespace {

int window_width(const ConsoleState& con) { return con.right - con.left + 1; }
int window_height(const ConsoleState& con) { return con.bottom - con.top + 1; }

// Corners are inclusive, so a single cell (5, 5, 5, 5) passes, while reversed corners fail.
bool rect_on_screen(int left, int top, int right, int bottom) {
  return left >= 1 && top >= 1 && right <= kTextColumns && bottom <= kTextRows && left <= right &&
         top <= bottom;
}

void scroll_window_up(Machine& machine) {
  ConsoleState& con = machine.console;
  TextVram& vram = machine.text;
  const int width = window_width(con);
  // Goes from the top down so that each row is copied before it is overwritten. A window of one
  // row skips the loop and is only blanked.
  for (int r = con.top; r < con.bottom; ++r) {
    const int to = TextVram::index(con.left, r), from = TextVram::index(con.left, r + 1);
    std::memmove(&vram.code[to], &vram.code[from], width * sizeof vram.code[0]);
    std::memmove(&vram.attr[to], &vram.attr[from], width * sizeof vram.attr[0]);
  }
  const int last = TextVram::index(con.left, con.bottom);
  for (int i = 0; i < width; ++i) {
    vram.code[last + i] = 0x20;
    vram.attr[last + i] = con.attribute;
  }
  // The cells were changed directly in the arrays, so the generation count has to be raised here,
  // once for the whole scroll.
  ++vram.generation;
}

void new_line(Machine& machine) {
  ConsoleState& con = machine.console;
  con.cursor_column = 1;
  if (con.cursor_row < window_height(con))
    ++con.cursor_row;
  else
    scroll_window_up(machine);
}

// Writes one character of `cells` cells at the cursor. A character that no longer fits on the
// row (the cursor past the right edge, or a wide one in the last column) goes to the next row.
void put_at_cursor(Machine& machine, uint16_t code, int cells) {
  ConsoleState& con = machine.console;
  const int width = window_width(con);
  // With a width of 80, a wide character at column 80 needs column 81 and wraps. The test for
  // column 1 avoids a useless new line when the character is wider than the whole window.
  if (con.cursor_column + cells - 1 > width && con.cursor_column > 1) new_line(machine);
  const int column = con.left + con.cursor_column - 1, row = con.top + con.cursor_row - 1;
  TextVram& vram = machine.text;
  for (int i = 0; i < cells && column + i <= kTextColumns; ++i) {
    int cell = TextVram::index(column + i, row);
    vram.code[cell] = static_cast<uint16_t>(i == 0 ? code : code | 0x8000);
    vram.attr[cell] = con.attribute;
  }
  ++vram.generation;
  // May leave the cursor at width + 1. The wrap waits for the next character, so filling the
  // bottom right cell does not scroll the window yet.
  con.cursor_column += cells;
}

// Half-width glyphs stored as double-byte codes (lead 85h, or 86h with a trail below 9Fh) take
// one cell on the console.
bool half_width_pair(uint8_t lead, uint8_t trail) { return lead == 0x85 || (lead == 0x86 && trail < 0x9F); }

void write_char(Machine& machine, uint8_t b) {
  ConsoleState& con = machine.console;
  ConsoleState& s = machine.console;
  // A waiting lead byte claims the next byte before any other test, because a trail byte may
  // itself lie in the lead range.
  if (s.pending_lead >= 0) {
    const uint8_t lead = static_cast<uint8_t>(s.pending_lead);
    s.pending_lead = -1;
    put_at_cursor(machine, sjis_cell_code(lead, b), half_width_pair(lead, b) ? 1 : 2);
    return;
  }
  if (is_sjis_lead(b)) {
    s.pending_lead = b;
    return;
  }
  switch (b) {
    case '\b':
      // After a full row the cursor stands past the edge, for example at 81 of 80; a backspace
      // then brings it to column 80.
      if (con.cursor_column > window_width(con))
        con.cursor_column = window_width(con);
      else if (con.cursor_column > 1)
        --con.cursor_column;
      return;
    case '\n':
      // A line feed also returns to column 1, so no carriage return is needed before it.
      new_line(machine);
      return;
    case '\r':
      con.cursor_column = 1;
      return;
    case '\a':
      ++machine.beeper.starts;  // the frontends ring the bell on a new start
      return;
    default:
      put_at_cursor(machine, b, 1);
  }
}

// Applies a complete escape sequence (starting with ESC).
void apply_escape(Machine& machine, const char* seq, int n) {
  ConsoleState& con = machine.console;
  const std::string e(seq + 1, n - 1);
  if (e == "[>5h") {
    con.cursor_visible = false;
  } else if (e == "[>5l") {
    con.cursor_visible = true;
  } else if (e == "[>1h") {
    con.function_key_line = false;
  } else if (e == "[>1l") {
    con.function_key_line = true;
  } else if (e == "[>3l") {
    con.lines_25 = true;
  } else if (e == "[>3h") {
    con.lines_25 = false;
  } else if (e == ")0") {
    con.kanji_mode = true;
  } else if (e == ")3") {
    con.kanji_mode = false;
  } else if (e == "[2J") {
    machine.text.clear(0x20, 0xE1);
    con.cursor_column = 1;
    con.cursor_row = 1;
  } else if (!e.empty() && e[0] == '[' && (e.back() == 'H' || e.back() == 'f')) {
    int row = 1, column = 1;
    // Numbers that are left out keep the value 1: "[5H" means row 5, column 1.
    std::sscanf(e.c_str() + 1, "%d;%d", &row, &column);
    // The sequence counts from the screen's corner, the cursor from the window's: with left at 21,
    // column 25 becomes 5. A target outside the window leaves the cursor where it was.
    const int c = column - con.left + 1, r = row - con.top + 1;
    if (c >= 1 && c <= window_width(con) && r >= 1 && r <= window_height(con)) {
      con.cursor_column = c;
      con.cursor_row = r;
    }
  }
  // Any other sequence is consumed without effect.
}

// True when the escape sequence collected so far is complete.
bool escape_complete(const char* seq, int n) {
  if (n < 2) return false;
  if (seq[1] == ')' || seq[1] == '(') return n >= 3;
  if (seq[1] != '[') return true;  // ESC and one character
  // The "[" itself lies in the range of final bytes tested below, so without this check each such
  // sequence would end after two bytes.
  if (n < 3) return false;
  const unsigned char last = static_cast<unsigned char>(seq[n - 1]);
  return last >= 0x40 && last <= 0x7E;
}

}  // namespace

void console_write(Machine& machine, const char* bytes, std::size_t n, ConsoleEcho echo) {
  ConsoleState& s = machine.console;
  const bool pass = !machine.console.full_screen && echo.write != nullptr;
  std::size_t run_start = 0;  // start of the current run of plain bytes for the host screen
  for (std::size_t i = 0; i < n; ++i) {
    const char c = bytes[i];
    // An open sequence takes each byte first, even across calls. It is closed by force when the
    // buffer is full, so a sequence without an end cannot swallow all later output.
    if (s.escape_length > 0) {
      if (s.escape_length < static_cast<int>(sizeof s.escape)) s.escape[s.escape_length++] = c;
      if (escape_complete(s.escape, s.escape_length) ||
          s.escape_length >= static_cast<int>(sizeof s.escape)) {
        apply_escape(machine, s.escape, s.escape_length);
        s.escape_length = 0;
      }
      // Moves the run past every byte of the sequence, so that none of them reaches the echo.
      run_start = i + 1;
      continue;
    }
    // After a lead byte, ESC counts as the trail byte and starts no sequence.
    if (c == '\x1b' && s.pending_lead < 0) {
      // Sends the plain text before the sequence now: "ab", a clear sequence and "cd" reach the
      // echo as "ab" and "cd".
      if (pass && i > run_start) echo.write(echo.target, bytes + run_start, i - run_start);
      s.escape[0] = c;
      s.escape_length = 1;
      run_start = i + 1;
      continue;
    }
    write_char(machine, static_cast<uint8_t>(c));
  }
  if (pass && n > run_start && s.escape_length == 0)
    echo.write(echo.target, bytes + run_start, n - run_start);
}

void console_write(Machine& machine, const char* text, ConsoleEcho echo) {
  console_write(machine, text, std::strlen(text), echo);
}

void console_vprintf(Machine& machine, ConsoleEcho echo, const char* format, va_list args) {
  char small[512];
  va_list copy;
  // Formatting uses up an argument list, so the first try works on a copy and args stays fresh for
  // the second.
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return;
  // n leaves out the NUL, so 511 bytes still fit in the small buffer and 512 need the big one.
  if (n < static_cast<int>(sizeof small)) {
    console_write(machine, small, n, echo);
    return;
  }
  std::string big(n + 1, '\0');
  std::vsnprintf(big.data(), big.size(), format, args);
  console_write(machine, big.data(), n, echo);
}

// Only the window and cursor change; the cells and the current colour stay as they are.
void set_window(Machine& machine, int left, int top, int right, int bottom) {
  if (!rect_on_screen(left, top, right, bottom)) return;
  ConsoleState& con = machine.console;
  con.left = left;
  con.top = top;
  con.right = right;
  con.bottom = bottom;
  con.cursor_column = 1;
  con.cursor_row = 1;
}

void clear_window(Machine& machine) {
  ConsoleState& con = machine.console;
  TextVram& vram = machine.text;
  for (int r = con.top; r <= con.bottom; ++r)
    for (int c = con.left; c <= con.right; ++c) {
      const int cell = TextVram::index(c, r);
      vram.code[cell] = 0x20;
      vram.attr[cell] = con.attribute;
    }
  ++vram.generation;
  con.cursor_column = 1;
  con.cursor_row = 1;
}

void move_cursor(Machine& machine, int column, int row) {
  ConsoleState& con = machine.console;
  // Stricter than output itself: the waiting position at width + 1 cannot be set from here.
  if (column < 1 || row < 1 || column > window_width(con) || row > window_height(con)) return;
  con.cursor_column = column;
  con.cursor_row = row;
}

WindowInfo window_info(Machine& machine) {
  const ConsoleState& con = machine.console;
  return {con.left, con.top, con.right, con.bottom, con.cursor_column, con.cursor_row};
}

// The caller's buffer must hold 4 bytes for each cell, so 10 columns by 3 rows need 120. It is
// left untouched when the rectangle is refused.
int read_text_rect(Machine& machine, int left, int top, int right, int bottom, void* buffer) {
  if (!rect_on_screen(left, top, right, bottom)) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  const TextVram& vram = machine.text;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      const int cell = TextVram::index(c, r);
      *out++ = static_cast<uint8_t>(vram.code[cell] & 0xFF);
      *out++ = static_cast<uint8_t>(vram.code[cell] >> 8);
      *out++ = vram.attr[cell];
      *out++ = 0;
    }
  return 1;
}

int write_text_rect(Machine& machine, int left, int top, int right, int bottom, const void* buffer) {
  if (!rect_on_screen(left, top, right, bottom)) return 0;
  const auto* in = static_cast<const uint8_t*>(buffer);
  TextVram& vram = machine.text;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      const int cell = TextVram::index(c, r);
      // Joins the code low byte first, matching read_text_rect, so a saved rectangle can be put
      // back unchanged. The fourth byte is ignored.
      vram.code[cell] = static_cast<uint16_t>(in[0] | (in[1] << 8));
      vram.attr[cell] = in[2];
      in += 4;
    }
  ++vram.generation;
  return 1;
}

// Visibility goes through the escape decoder, with no echo given. Shape 0 hides the cursor and any
// other value shows it, but a value outside 0 to 2 keeps the stored shape.
void set_cursor_shape(Machine& machine, int shape) {
  console_write(machine, shape == 0 ? "\x1b[>5h" : "\x1b[>5l");
  if (shape >= 0 && shape <= 2) machine.console.cursor_shape = shape;
}
