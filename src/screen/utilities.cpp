#include "screen/utilities.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/screen_context.h"
#include "screen/text_screen.h"

void open_sort_banner(ScreenContext& ctx) {
  open_message_area(ctx);
  put_text(ctx, 27, 2, ctx.side.colours.role[4] + 16, tr(ctx, "ｽｹｼﾞｭｰﾙﾃﾞｰﾀ･ｿｰﾄ"_tr));
}

void show_sort_pass(ScreenContext& ctx, int pass) {
  // The progress goes through the standard output at column 46 of row 2, in its white.
  char progress[16];
  std::snprintf(progress, sizeof progress, "<%4d>", pass);
  put_text(ctx, 46, 2, 7, progress);
}

void close_sort_banner(ScreenContext& ctx) { close_message_area(ctx); }

void cpu_speed_text(long counter, char* out, int size, Language language) {
  const long q = counter / 118000;
  const long f = static_cast<long>(static_cast<long long>(counter) * 100 / 118000) - q * 100;
  char text[64];
  const ScreenText& format = "%ld.%02ld倍"_tr;
  std::snprintf(text, sizeof text, language == Language::english ? format.english : format.japanese, q, f);
  std::snprintf(out, size, "%s", text);
}

namespace {

// The counting loop of the speed test: a counter in memory incremented while a flag in memory
// stays set, the same work per pass as on the reference machine, where 118000 passes fill half
// a second. The host clock is looked at only every 4096 passes so that it does not swamp the count.
long count_half_second() {
  volatile long counter = 1;
  volatile bool busy = true;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (busy) {
    for (int i = 0; i < 4096 && busy; ++i) counter = counter + 1;
    if (std::chrono::steady_clock::now() >= end) busy = false;
  }
  return counter;
}

}  // namespace

void measure_cpu_speed(ScreenContext& ctx) {
  open_window(ctx, 14, 10, 48, 13);
  const auto& role = ctx.side.colours.role;
  put_text_in_window(ctx, 11, 1, role[8], "ＣＰＵ Ｓpeed"_sjis);
  set_text_colour(ctx, role[1], 0);
  move_cursor(ctx, 7, 3);
  // "80286" in the single-cell digit glyphs, then " (10M) 比".
  write_at_cursor(ctx, "\x85\x57\x85\x4f\x85\x51\x85\x57\x85\x55");
  write_at_cursor(ctx, tr(ctx, " (10M) 比"_tr));
  ctx.host.present(ctx.machine);
  const int64_t start = clock_now_us(ctx.machine.clock);
  const long counter = count_half_second();
  wait_until(ctx, start + 500000);  // half a second of the machine clock
  char ratio[64];
  cpu_speed_text(counter, ratio, sizeof ratio, ctx.language);
  set_text_colour(ctx, role[1], 0);
  move_cursor(ctx, 24, 3);
  write_at_cursor(ctx, ratio);
  wait_key(ctx, true);
  close_window(ctx, 14, 10, 48, 13);
}

int detect_cpu_type(ScreenContext&) { return 9; }

void beep(ScreenContext& ctx, int frequency, int frames) {
  Beeper& b = ctx.machine.beeper;
  b.frequency_hz = frequency;
  if (!b.on) ++b.starts;
  b.on = true;
  if (frames > 1) {
    // Up to the start of the (frames - 1)th retrace from now.
    const int64_t now = clock_now_us(ctx.machine.clock);
    wait_until(ctx, (now / kRetraceMicros + frames - 1) * kRetraceMicros);
  }
  b.frequency_hz = 2000;
  b.on = false;
}

const char* number_text(ScreenContext& ctx, long value, int pad) {
  char* out = ctx.screen.number_scratch;
  const char* prefix = value < 10 && pad == 1 ? " " : value < 10 && pad == 2 ? "0" : "";
  std::snprintf(out, sizeof ctx.screen.number_scratch, "%s%ld", prefix, value);
  return out;
}

void append_date_part(long value, char* text) {
  char part[24];
  std::snprintf(part, sizeof part, "/%s%ld", value < 10 ? "0" : "", value);
  std::strcat(text, part);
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
  char* out = ctx.screen.number_scratch;
  out[0] = character;
  out[1] = 0;
  return out;
}

int page_number_from_key(char character) {
  if (character >= '1' && character <= '9') return character - '0';
  if (character >= 'A' && character <= 'E') return character - 'A' + 10;
  return 0;
}

int number_at(ScreenContext& ctx, const char* text, int start, int count) {
  char* scratch = ctx.screen.number_scratch;
  std::memset(scratch, 0, sizeof ctx.screen.number_scratch);
  if (count > static_cast<int>(sizeof ctx.screen.number_scratch) - 2) count = 0;  // not a number field
  copy_substring(scratch, text, start, count);
  return std::atoi(scratch);
}

int saver_timeout_seconds(int value, int direction) {
  static constexpr int kTable[8] = {0, 60, 180, 300, 600, 1200, 1800, 0};
  if (direction) return value >= 0 && value < 8 ? kTable[value] : 0;
  for (int i = 0; i < 7; ++i)
    if (kTable[i] == value) return i;
  return 7;
}

void copy_substring(char* destination, const char* text, int start, int count) {
  const int length = static_cast<int>(std::strlen(text));
  if (start < 1 || start > length || count < 1 || count > length || start + count - 1 > length) {
    destination[0] = '\n';
    return;
  }
  std::memcpy(destination, text + start - 1, count);
  destination[count] = '\n';
}

void copy_trimmed(char* destination, const char* text) {
  int n = static_cast<int>(std::strlen(text));
  while (n > 0 && text[n - 1] == ' ') --n;
  std::memcpy(destination, text, n);
}

void copy_without_split(char* destination, const char* text, int limit) {
  const int length = static_cast<int>(std::strlen(text));
  if (length > limit) {
    // Walk the characters from the start to see whether index limit is a trail byte.
    int i = 0;
    while (i < limit) i += is_sjis_lead(static_cast<uint8_t>(text[i])) ? 2 : 1;
    const int n = i > limit ? limit - 1 : limit;
    std::memcpy(destination, text, n);
  } else if (length > 0) {
    std::memcpy(destination, text, length - 1);
  }
}

namespace {

// Copies what starts at from, without a final line feed, at most limit bytes.
void copy_rest(char* destination, const char* from, int limit) {
  int n = static_cast<int>(std::strlen(from));
  // A last line of a file may have no line feed; only a line feed is dropped.
  if (n > 0 && from[n - 1] == '\n') --n;
  if (n > limit) n = limit;
  if (n > 0) std::memcpy(destination, from, n);
}

}  // namespace

void copy_after_char(char character, char* destination, const char* text, int limit) {
  if (character == '\0') return;
  const char* p = std::strchr(text, character);
  if (p != nullptr) copy_rest(destination, p + 1, limit);
}

void copy_value_after_equals(char* destination, const char* line, int limit) {
  const char* p = std::strchr(line, '=');
  if (p == nullptr || p[1] == '\0') return;  // no value: nothing beyond the line is read
  copy_rest(destination, p + 2, limit);
}
