/*
 * Translates pixel positions into region codes and field numbers by comparing them with fixed
 * rectangles. The functions draw nothing and change no state; menu_hit_code merely passes the
 * current pointer and key mode to menu_hit_code_at. Where rectangles overlap, the first one tested
 * wins, so the order of the tests is part of the map.
 */
#include "features/mouse/mouse.h"

#include "features/context.h"

namespace {

// Both ends belong to the range, so neighbouring regions must not share an edge pixel.
bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

MouseCode menu_hit_code(Context& ctx) {
  return menu_hit_code_at(ctx.model.view.mouse_x, ctx.model.view.mouse_y, ctx.model.view.fkeys_ten);
}

MouseCode menu_hit_code_at(int x, int y, bool ten_keys) {
  if (in(y, 365, 385)) {
    if (ten_keys) {
      for (int i = 0; i <= 9; ++i) {
        // The second group of five boxes is set 40 pixels further right: box 4 covers 252-298 and
        // box 5 covers 348-394.
        const int shift = i >= 5 ? 40 : 0;
        if (in(x, 56 * i + 28 + shift, 56 * i + 74 + shift)) return kMouseFirstFunctionKey + i;
      }
    } else {
      for (int i = 0; i <= 4; ++i)
        if (in(x, 88 * i + 20, 88 * i + 90)) return kMouseFirstFunctionKey + i;
      if (in(x, 460, 622)) return kMouseVersionBox;
    }
  }
  // The strips touch without a gap: entry 1 covers y 40-71 and entry 2 covers 72-103. A line is
  // reported even when the page has no such entry, so the caller checks the count.
  if (in(x, 112, 351))
    for (int e = kMouseFirstEntry; e <= kMouseLastEntry; ++e)
      if (in(y, 32 * e + 8, 32 * e + 39)) return e;

  struct Box {
    MouseCode code;
    int x1, x2, y1, y2;
  };
  // The two small key-help boxes at the end lie inside the left halves tested further down and
  // would never be reached after them.
  static constexpr Box kBoxes[] = {
      {kMouseMenuTitleLeft, 112, 229, 15, 32},
      {kMouseMenuTitleRight, 230, 351, 15, 32},
      {kMouseDriveBoxLeft, 20, 53, 175, 208},
      {kMouseDriveBoxRight, 56, 90, 175, 208},
      {kMouseLowerPanelTitle, 368, 622, 191, 208},
      {kMouseInformationBox, 20, 90, 222, 336},
      {kMouseDateBox, 20, 90, 46, 76},
      {kMouseYearBox, 20, 90, 17, 31},
      {kMouseDigitalClock, 20, 90, 94, 108},
      {kMouseClockUpperLeft, 20, 54, 124, 148},
      {kMouseClockUpperRight, 56, 90, 124, 148},
      {kMouseClockLowerLeft, 20, 54, 150, 174},
      {kMouseClockLowerRight, 56, 90, 150, 174},
      {kMouseUpperPanelTitle, 368, 622, 15, 32},
      {kMouseUpperPanelBottom, 537, 614, 146, 160},
      {kMouseLowerPanelBottom, 537, 614, 321, 335},
      {kMouseHelpSecondEnvironmentPage, 401, 423, 223, 236},
      {kMouseHelpCopyDelete, 401, 423, 239, 252},
  };
  for (const Box& b : kBoxes)
    if (in(x, b.x1, b.x2) && in(y, b.y1, b.y2)) return b.code;

  // The key-help lines: the left halves, the "[H]" of line 5, then the right halves.
  if (in(x, 376, 494))
    for (int i = 0; i <= 5; ++i)
      if (in(y, 16 * i + 223, 16 * i + 236)) return kMouseHelpLeftFirst + i;
  if (in(x, 513, 535) && in(y, 287, 300)) return kMouseHelpMenuHelp;
  if (in(x, 496, 614))
    for (int i = 0; i <= 5; ++i)
      if (in(y, 16 * i + 223, 16 * i + 236)) return kMouseHelpRightFirst + i;

  // These come last because the next-month quarter overlaps kMouseUpperPanelBottom at y 146-155,
  // where the bottom line has to win. The map does not look at whether the calendar is shown.
  static constexpr Box kCalendar[] = {
      {kMouseCalendarPreviousYear, 368, 489, 41, 97},
      {kMouseCalendarPreviousMonth, 368, 489, 100, 155},
      {kMouseCalendarNextYear, 501, 622, 41, 97},
      {kMouseCalendarNextMonth, 501, 622, 100, 155},
  };
  for (const Box& b : kCalendar)
    if (in(x, b.x1, b.x2) && in(y, b.y1, b.y2)) return b.code;
  return kMouseNone;
}

int list_half_hit(int x, int y) {
  if (in(x, 104, 585)) {
    if (in(y, 64, 215)) return 1;
    if (in(y, 216, 367)) return 2;
  }
  return 0;
}

int environment_settings_hit(int x, int y) {
  if (in(y, 48, 64) && in(x, 104, 536)) return -1;
  // Two rows of three fields give 0-5, the third column sitting 16 pixels further left than the
  // even spacing: x 480, y 120 is row 1, column 2, field 5. The numbers 6-8 are not returned.
  for (int i = 0; i <= 1; ++i) {
    if (!in(y, 32 * i + 80, 32 * i + 96)) continue;
    for (int j = 0; j <= 2; ++j) {
      const int x1 = 144 * j + 208 - (j == 2 ? 16 : 0);
      const int x2 = 144 * j + 256 - (j == 2 ? 16 : 0);
      if (in(x, x1, x2)) return 3 * i + j;
    }
  }
  if (in(y, 144, 160))
    for (int j = 0; j <= 2; ++j)
      if (in(x, 128 * j + 208, 128 * j + 288)) return 9 + j;
  if (in(y, 161, 176) && in(x, 335, 416)) return -3;
  if (in(y, 177, 192)) {
    if (in(x, 192, 240)) return 12;
    if (in(x, 304, 368)) return 13;
    if (in(x, 456, 528)) return 14;
  }
  return -2;
}

int settings_form_hit(int x, int y, int kind) {
  if (in(y, 48, 64)) return in(x, 104, 536) ? -1 : -2;
  // The button row sits 32 pixels lower for kind 11 than for kind 9. A position between two
  // buttons ends here with -2.
  if ((kind == 9 && in(y, 176, 192)) || (kind == 11 && in(y, 208, 224))) {
    if (in(x, 192, 248)) return 0;
    if (in(x, 354, 400)) return 1;
    if (in(x, 464, 520)) return 2;
    return -2;
  }
  if (in(y, 80, 96) && in(x, 409, 455)) return 3;
  if (in(y, 106, 122) && in(x, 471, 535)) return 4;
  return -2;
}
