// The header panel: date, clock, drive box and information box.
#include "features/header/header.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "features/context.h"
#include "features/mouse/mouse.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "platform/text_vram.h"
#include "screen/drawing.h"
#include "screen/panels.h"
#include "screen/text_screen.h"
#include "features/system_info/cpu_speed.h"

namespace {

// Writes exactly two characters and no terminator; the caller supplies the end or passes a length.
// Only the last two decimal digits of v are kept.
void two_digits(char* out, int v) {
  out[0] = static_cast<char>('0' + (v / 10) % 10);
  out[1] = static_cast<char>('0' + v % 10);
}

// One header digit (or ":") as its single-cell glyph; glyphs stand one column apart, so each
// one overwrites the spare second cell of the one before.
void put_digit(Context& ctx, int column, int row, int attr, char c) {
  put_text(ctx, column, row, attr, digit_glyph(ctx, c, false));
}

// A character of the PC-9801's half-width two-byte set (lead byte 85h): the header writes
// English letters and digits this way.
void put_half_width_letter(Context& ctx, int column, int row, int attr, char c) {
  // The second byte is the ASCII code plus 1Fh: "A" (41h) becomes 85h 60h.
  char glyph[3] = {'\x85', static_cast<char>(static_cast<unsigned char>(c) + 0x1F), 0};
  put_text(ctx, column, row, attr, glyph);
}

}  // namespace

// The fixed "hh:mm:ss" layout matters to the readers: the alarm tests compare the first five
// characters, and draw_clock takes ":mm" from index 2.
void make_time_text(FixedText<8>& t, int64_t seconds) {
  DateTime d = date_time_from_us(seconds * 1000000);
  char b[9] = {};
  two_digits(b, d.hour);
  b[2] = ':';
  two_digits(b + 3, d.minute);
  b[5] = ':';
  two_digits(b + 6, d.second);
  t.assign(b);
}

// Draws the digits and the hands from the fields of HeaderState and does not read the system
// clock, so hour, minute, second and time_text must be set before the call.
void draw_clock(Context& ctx, bool full) {
  const QuietPointer quiet(ctx);
  HeaderState& h = ctx.header;
  const Settings& s = ctx.model.settings;
  const int attr = role(ctx, kRoleDateClock);
  int hour = h.hour;
  bool afternoon = false;
  if (s.clock_12h) {
    if (hour >= 12) {
      afternoon = true;
      hour -= 12;  // noon shows 00
    } else if (hour == 0) {
      // Midnight is the one hour raised instead of lowered: 00:05 shows as 12:05 AM, while 13:05
      // shows as 01:05 PM.
      hour = 12;
    }
  }
  char hh[2];
  two_digits(hh, hour);
  put_digit(ctx, 4, 7, attr, hh[0]);
  put_digit(ctx, 5, 7, attr, hh[1]);
  // The hour digits come from the converted hour, but ":mm" is the same in both clock styles and
  // is copied from the time text.
  for (int i = 0; i < 3; ++i) put_digit(ctx, 6 + i, 7, attr, h.time_text[2 + i]);
  if (s.clock_12h)
    put_text(ctx, 9, 7, attr, afternoon ? " PM" : " AM");
  else
    put_digit(ctx, 9, 7, attr, ':');

  // The old second hand goes first, so that erasing it cannot cut a gap into the other hands.
  if (s.clock_seconds && h.second_hand_drawn) draw_clock_hand(ctx, h.hand_second, 0, 14, 0);
  // The hour and minute hands are erased only at second 0, on a first drawing or on request, and
  // at the position remembered from their last move, not at the current time. In the other seconds
  // they are just drawn again over whatever the second hand's erasing removed.
  if (h.second == 0 || !h.clock_drawn || full) {
    if (h.clock_drawn) draw_clock_hands(ctx, h.hand_hour, h.hand_minute, 14);
    h.hand_hour = h.hour;
    h.hand_minute = h.minute;
  }
  draw_clock_hands(ctx, h.hour, h.minute, 12);
  if (s.clock_seconds) {
    draw_clock_hand(ctx, h.second, 0, 13, 0);
    h.hand_second = h.second;
    h.second_hand_drawn = true;
  }
  h.clock_drawn = true;
}

void redraw_clock(Context& ctx) {
  const QuietPointer quiet(ctx);
  HeaderState& h = ctx.header;
  draw_clock_panel(ctx);
  h.second_hand_drawn = false;  // the panel was painted over the old hands
  h.clock_drawn = false;
  // With clock_drawn false nothing is erased, and the remembered hand positions are taken afresh
  // from the current time.
  draw_clock(ctx, true);
}

void draw_date_block(Context& ctx) {
  const Today& t = ctx.today;
  const int attr = role(ctx, kRoleDateClock);

  if (english_display(ctx, 5)) {
    for (int i = 0; i < 4; ++i) put_digit(ctx, 6 + i, 2, attr, t.year_text[i]);
    put_text(ctx, 10, 2, attr, " ");
  } else {
    for (int i = 0; i < 4; ++i) put_digit(ctx, 5 + i, 2, attr, t.year_text[i]);
    put_text(ctx, 9, 2, attr, "年"_ja);
  }

  fill_blanks(ctx, 4, 4, attr, 8);
  if (english_display(ctx, 4)) {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* name = kMonths[(t.month + 11) % 12];
    put_half_width_letter(ctx, 5, 4, attr, name[0]);
    put_text(ctx, 6, 4, attr, name + 1);
    put_text(ctx, 8, 4, attr, ".");
    if (t.day_text[0] != '0') put_digit(ctx, 9, 4, attr, t.day_text[0]);
    put_digit(ctx, 10, 4, attr, t.day_text[1]);
    put_text(ctx, 11, 4, attr, " ");
  } else {
    if (t.month_text[0] != '0') put_digit(ctx, 4, 4, attr, t.month_text[0]);
    put_digit(ctx, 5, 4, attr, t.month_text[1]);
    put_text(ctx, 6, 4, attr, "月"_ja);
    if (t.day_text[0] != '0') put_digit(ctx, 8, 4, attr, t.day_text[0]);
    put_digit(ctx, 9, 4, attr, t.day_text[1]);
    put_text(ctx, 10, 4, attr, "日"_ja);
  }

  const int wd = t.weekday % 7;
  if (english_display(ctx, 3)) {
    static const char* const kDays[7] = {
        "Ｓun"_sjis, "Ｍon"_sjis, "Ｔue"_sjis, "Ｗed"_sjis, "Ｔhu"_sjis, "Ｆri"_sjis, "Ｓat"_sjis,
    };
    put_text(ctx, 6, 5, attr, kDays[wd]);
  } else {
    static constexpr auto& kKanji = "日月火水木金土"_ja;
    char k[3] = {kKanji[2 * wd], kKanji[2 * wd + 1], 0};
    put_text(ctx, 5, 5, attr, k);
    put_text(ctx, 7, 5, attr, "曜日"_ja);
  }
}

void draw_drive_box(Context& ctx, bool highlight) {
  const int attr = role(ctx, kRoleDriveBox);
  put_text(ctx, 4, 13, attr, "Disk");
  int drive = ctx.model.view.drive_shown;
  // An index outside 0-15 is drawn as drive A; the stored drive_shown is left as it is.
  if (drive < 0 || drive > 15) drive = 0;
  char letter[3] = {'\x82', static_cast<char>(0x60 + drive), 0};  // Ａ .. Ｐ
  put_text(ctx, 9, 13, highlight ? attr + 8 : attr, letter);
  put_text(ctx, 11, 13, attr, ":");
}

namespace {

// The information box: columns 2-11, rows 15-22; positions given relative to it.
void clear_info_box(Context& ctx, int attr) {
  for (int row = 15; row <= 22; ++row) fill_blanks(ctx, 2, row, attr, 10);
}
// Box positions count from 1, so column 1, row 1 is screen column 2, row 15.
void put_in_box(Context& ctx, int column, int row, int attr, const char* text) {
  put_text(ctx, column + 1, row + 14, attr, text);
}

// The DOS that this program emulates.
constexpr int kDosMajor = 5, kDosMinor = 0;
constexpr int kConventionalKb = 640;

}  // namespace

void show_system_info(Context& ctx) {
  const int attr = role(ctx, kRoleInfoBox);
  clear_info_box(ctx, attr);
  char b[32];
  put_in_box(ctx, 4, 1, attr, "MS-DOS");
  std::snprintf(b, sizeof b, "%d.%d", kDosMajor, kDosMinor);
  if (kDosMinor == 0) std::strcat(b, "0");
  put_in_box(ctx, 5, 2, attr, b);

  put_in_box(ctx, 4, 3, attr, "CPU");
  const int code = detect_cpu_type();
  const char* name = " V30  ";
  switch (code) {
    case 4:
      name = "80286";
      break;
    case 5:
      name = "386SX";
      break;
    case 6:
      name = "386DX";
      break;
    case 7:
    case 9:
      name = "80486";
      break;
    case 8:
      name = "80386";
      break;
    default:
      break;
  }
  for (int i = 0; name[i] != '\0'; ++i) {
    if (name[i] == ' ')
      put_in_box(ctx, 5 + i, 4, attr, " ");
    else
      put_half_width_letter(ctx, 1 + 5 + i, 14 + 4, attr, name[i]);
  }

  put_in_box(ctx, 4, 5, attr, "Memory");
  std::snprintf(b, sizeof b, "%dKb", kConventionalKb);
  put_in_box(ctx, 5, 6, attr, b);
  const HeapBudget& heap = ctx.machine.heap;
  const unsigned long free_bytes = heap.limit > heap.used ? heap.limit - heap.used : 0;
  std::snprintf(b, sizeof b, "%luKb", free_bytes / 1000 + 168);
  put_in_box(ctx, 5, 7, attr, b);
}

namespace {

// In English the text runs across the box instead of down its columns (letters taken two by
// two down a column cannot be read): seven rows of up to eight cells, broken after a blank
// where the row has one, never inside a double-byte character.
void show_box_text_across(Context& ctx, int attr, const char* text) {
  constexpr std::size_t kWidth = 8;
  constexpr int kRows = 7;
  const std::size_t n = std::strlen(text);
  std::size_t pos = 0;
  for (int row = 1; row <= kRows && pos < n; ++row) {
    while (pos < n && text[pos] == ' ') ++pos;
    std::size_t end = pos, blank = 0;
    while (end < n) {
      const std::size_t width = is_sjis_lead(static_cast<uint8_t>(text[end])) && end + 1 < n ? 2 : 1;
      if (end + width - pos > kWidth) break;
      if (text[end] == ' ') blank = end;
      end += width;
    }
    if (end < n && text[end] != ' ' && blank > pos) end = blank;
    put_in_box(ctx, 3, row, attr, std::string(text + pos, end - pos).c_str());
    pos = end;
  }
}

}  // namespace

void show_box_text(Context& ctx, int which) {
  const int attr = role(ctx, kRoleInfoBox);
  clear_info_box(ctx, attr);
  const char* text = which ? ctx.days.event_text.c_str() : ctx.side.maxim.c_str();
  if (in_english(ctx)) {
    show_box_text_across(ctx, attr, text);
    return;
  }
  static const int kColumns[4] = {9, 7, 5, 3};
  const std::size_t n = std::strlen(text);
  for (std::size_t k = 0; k < 28 && 2 * k < n; ++k) {
    char ch[3] = {text[2 * k], text[2 * k + 1], 0};
    put_in_box(ctx, kColumns[k / 7], 1 + static_cast<int>(k % 7), attr, ch);
  }
}

void draw_clock_seconds(Context& ctx) {
  // The seconds come after the clock: the ":" glyph at column 9 spills into column 10.
  if (ctx.model.settings.clock_12h) return;
  const HeaderState& h = ctx.header;
  const int attr = role(ctx, kRoleDateClock);
  put_digit(ctx, 10, 7, attr, h.time_text[6]);
  put_digit(ctx, 11, 7, attr, h.time_text[7]);
  put_text(ctx, 12, 7, attr, " ");
}
