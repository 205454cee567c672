/*
 * Writes Shift-JIS text cell by cell into the text VRAM and builds blanks, input fields and
 * window-relative output on that one writer. put_text checks the screen limits, so these helpers
 * pass positions on unchecked. Saving and restoring a rectangle share one buffer and its recorded
 * size in ScreenState, and a restore uses up the save made before it. The remaining helpers read,
 * format and pad numbers and digits.
 */
#include "screen/text_screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screen/allocation.h"
#include "screen/console_ops.h"
#include "screen/screen_context.h"

// Example: 20 is colour 4 with style 2, giving 80h | 03h = 83h. A negative index takes style 0.
uint8_t attribute_byte(int attribute_index) {
  static constexpr uint8_t kStyle[4] = {0x01, 0x05, 0x03, 0x07};
  int style = attribute_index < 0 ? 0 : attribute_index / 8;
  if (style > 3) style = 3;
  return static_cast<uint8_t>(((attribute_index & 7) << 5) | kStyle[style]);
}

void put_text(ScreenContext& ctx, int column, int row, int attribute_index, const char* text) {
  TextVram& vram = ctx.machine.text;
  int cell = TextVram::index(column, row);
  if (cell < 0 || cell >= kTextCells || text == nullptr) return;
  const uint8_t attr = attribute_byte(attribute_index);
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  while (*p != 0 && cell < kTextCells) {
    uint8_t b = *p++;
    // Testing for a lead byte first takes the pair as a whole, so a trail byte 5Fh is not mistaken
    // for an underscore.
    if (is_sjis_lead(b)) {
      if (*p == 0) break;  // a lead byte cut off by the terminator shows nothing
      uint16_t code = sjis_cell_code(b, *p++);
      vram.code[cell] = code;
      vram.attr[cell] = attr;
      // A double-byte character that starts in the last cell leaves only its left half there.
      if (++cell >= kTextCells) break;
      vram.code[cell] = code | 0x8000;
      vram.attr[cell] = attr;
      ++cell;
    } else if (b == '_' && cell >= 24 * kTextColumns) {
      // Row 25 is the FEP's line: an underscore there shows as a plain white blank.
      vram.code[cell] = 0x20;
      vram.attr[cell] = 0xE1;
      ++cell;
    } else {
      vram.code[cell] = b;
      vram.attr[cell] = attr;
      ++cell;
    }
  }
  ++vram.generation;
}

void fill_blanks(ScreenContext& ctx, int column, int row, int attribute_index, int count) {
  for (int i = 0; i < count; ++i) put_text(ctx, column + i, row, attribute_index, " ");
}

// Both origins count from 1, hence the - 1: with the window's left at 14, column 11 lands on
// screen column 24. Text is not cut at the window's right edge.
void put_text_in_window(ScreenContext& ctx, int column, int row, int attribute_index, const char* text) {
  const ConsoleState& con = ctx.machine.console;
  put_text(ctx, con.left + column - 1, con.top + row - 1, attribute_index, text);
}

void fill_blanks_in_window(ScreenContext& ctx, int column, int row, int attribute_index, int count) {
  for (int i = 0; i < count; ++i) put_text_in_window(ctx, column + i, row, attribute_index, " ");
}

void draw_input_field(ScreenContext& ctx, int column, int row, int width) {
  const auto& role = ctx.side.colours.role;
  put_text_in_window(ctx, column, row, role[8], "[");
  fill_blanks_in_window(ctx, column + 1, row, role[1], width);
  put_text_in_window(ctx, column + width + 1, row, role[8], "]");
}

void clear_window_rows(ScreenContext& ctx, int width, int last_row, int attribute_index) {
  for (int r = 2; r <= last_row; ++r) fill_blanks_in_window(ctx, 1, r, attribute_index, width - 1);
}

void set_text_colour(ScreenContext& ctx, int colour, int reverse) {
  if (colour < 0 || colour > 7) return;
  // Same layout as attribute_byte, with 04h as the reverse bit: colour 7 reversed gives E0h + 01h
  // + 04h = E5h.
  ctx.machine.console.attribute = static_cast<uint8_t>(colour * 32 + 0x01 + (reverse ? 0x04 : 0));
}

void save_text_rect(ScreenContext& ctx, int left, int top, int right, int bottom) {
  ScreenState& s = ctx.screen;
  if (s.save_buffer == nullptr) s.save_buffer = static_cast<uint8_t*>(alloc_zeroed(ctx, kTextCells, 4));
  const int columns = right - left + 1, rows = bottom - top + 1;
  s.save_in_use = true;
  s.save_columns = columns > 0 ? columns : 0;
  s.save_rows = rows > 0 ? rows : 0;
  if (s.save_columns * s.save_rows > kTextCells) s.save_columns = s.save_rows = 0;
  std::memset(s.save_buffer, 0, static_cast<size_t>(kTextCells) * 4);
  read_text_rect(ctx, left, top, right, bottom, s.save_buffer);
}

void restore_text_rect(ScreenContext& ctx, int left, int top, int right, int bottom) {
  ScreenState& s = ctx.screen;
  if (!s.save_in_use) return;  // nothing saved: nothing to put back
  // Only rows and columns that the buffer holds are written back.
  if (right - left + 1 == s.save_columns && bottom - top + 1 <= s.save_rows)
    write_text_rect(ctx, left, top, right, bottom, s.save_buffer);
  // The save is dropped even when the size did not fit and nothing was written; the block itself
  // stays allocated for the next save.
  s.save_in_use = false;
  s.save_columns = s.save_rows = 0;
}

int read_screen_number(ScreenContext& ctx, int column, int row) {
  int cell = TextVram::index(column, row);
  if (cell < 0 || cell + 1 >= kTextCells) return 0;
  char digits[3] = {static_cast<char>(ctx.machine.text.code[cell] & 0xFF),
                    static_cast<char>(ctx.machine.text.code[cell + 1] & 0xFF), 0};
  // atoi skips a leading blank and stops at a trailing one: " 7" gives 7, two blanks give 0.
  return std::atoi(digits);
}

// 1234567 has n = 7: one digit, a comma, three digits, a comma, three digits, so 1,234,567. With
// 1234567890 the first group keeps four digits: 1234,567,890.
void group_number_text(long value, char* out) {
  char work[24];
  std::snprintf(work, sizeof work, "%ld", value);
  const int n = static_cast<int>(std::strlen(work));
  int o = 0;
  for (int i = 0; i < n - 6; ++i) out[o++] = work[i];
  if (n > 6) out[o++] = ',';
  for (int i = n - 6 < 0 ? 0 : n - 6; i < n - 3; ++i) out[o++] = work[i];
  if (n > 3) out[o++] = ',';
  for (int i = n - 3 < 0 ? 0 : n - 3; i < n; ++i) out[o++] = work[i];
  out[o] = 0;
}

void print_grouped_number(ScreenContext& ctx, long value) {
  char grouped[32];
  group_number_text(value, grouped);
  print_at_cursor(ctx, "%12s", grouped);
}

// The buffer must hold width + 1 bytes; text already longer than width stays as it is.
void pad_with_blanks(char* text, int width) {
  int n = static_cast<int>(std::strlen(text));
  while (n < width) text[n++] = ' ';
  text[n] = 0;
}

const char* digit_glyph(ScreenContext& ctx, char character, int wide) {
  // Single-cell glyphs 854Fh-8558h and the full-width digits 824Fh-8258h.
  static constexpr const char* kGlyph[11][2] = {
      {"\x85\x4f", "\x82\x4f"}, {"\x85\x50", "\x82\x50"}, {"\x85\x51", "\x82\x51"}, {"\x85\x52", "\x82\x52"},
      {"\x85\x53", "\x82\x53"}, {"\x85\x54", "\x82\x54"}, {"\x85\x55", "\x82\x55"}, {"\x85\x56", "\x82\x56"},
      {"\x85\x57", "\x82\x57"}, {"\x85\x58", "\x82\x58"}, {":", "\x81\x40"}};  // ":" and "　"
  const int w = wide ? 1 : 0;
  if (character >= '0' && character <= '9') return kGlyph[character - '0'][w];
  if (character == ':') return kGlyph[10][w];
  if (character == ' ' && wide) return "\x81\x40";  // "　"
  // Other characters come back in the shared scratch buffer, which the next such call overwrites,
  // so the result must be used or copied before that.
  char* out = ctx.screen.number_scratch;
  out[0] = character;
  out[1] = 0;
  return out;
}
