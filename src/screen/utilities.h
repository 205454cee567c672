#pragma once
// Shared small operations: the schedule-line sort, the processor speed screen, the beeper, the
// number and digit texts and byte-string copies with their particular end rules.
#include "platform/language.h"

struct ScreenContext;

// The sort banner in the message strip while schedule lines are sorted: opened with its title,
// the number of each pass shown, then closed (the screen under the strip comes back).
void open_sort_banner(ScreenContext& ctx);
void show_sort_pass(ScreenContext& ctx, int pass);
void close_sort_banner(ScreenContext& ctx);
// The speed screen: counts a loop for half a second and shows the ratio to the reference machine.
void measure_cpu_speed(ScreenContext& ctx);
// The ratio text "Q.FF倍" for a loop count (118000 = 1.00), in English "Q.FF".
void cpu_speed_text(long counter, char* out, int size, Language language = Language::japanese);
// Processor class code; always 9 on this host.
int detect_cpu_type(ScreenContext& ctx);
// Sounds the beeper for frames - 1 retraces, then 2000 Hz and silence.
void beep(ScreenContext& ctx, int frequency, int frames);

// The value in decimal in the scratch buffer; pad 1 or 2 puts a blank or "0" before a value below 10.
const char* number_text(ScreenContext& ctx, long value, int pad);
// Appends "/", a "0" when below 10, and the value.
void append_date_part(long value, char* text);
// Digit glyph texts: single-cell (wide 0) or full-width (wide 1) for "0"-"9" and ":".
const char* digit_glyph(ScreenContext& ctx, char character, int wide);
// "1"-"9" give 1-9, "A"-"E" 10-14, anything else 0.
int page_number_from_key(char character);
// The decimal value of count characters of text from start (1-based).
int number_at(ScreenContext& ctx, const char* text, int start, int count);
// direction set: seconds for index value; clear: index of value in the table, 7 when absent.
int saver_timeout_seconds(int value, int direction);

// count bytes from start followed by a line feed (no NUL); only the line feed when out of range.
void copy_substring(char* destination, const char* text, int start, int count);
// The text without trailing blanks; writes no terminator (destinations are zero-filled).
void copy_trimmed(char* destination, const char* text);
// At most limit bytes without splitting a double-byte character, else all but the final line
// feed; writes no terminator.
void copy_without_split(char* destination, const char* text, int limit);
// What follows the first character, without the final line feed, at most limit bytes.
void copy_after_char(char character, char* destination, const char* text, int limit);
// The value that starts two bytes after the first "=" of a configuration line.
void copy_value_after_equals(char* destination, const char* line, int limit);
