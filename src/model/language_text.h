#pragma once
// A screen text in the program's language: tr(ctx, "予定設定"_tr) is the Shift-JIS of the
// Japanese form, or of its English form from the catalogue when the program runs in English.
#include "model/model_context.h"
#include "platform/screen_text.h"

inline const char* tr(const ModelContext& ctx, const ScreenText& text) {
  return ctx.language == Language::english ? text.english : text.japanese;
}
inline bool in_english(const ModelContext& ctx) { return ctx.language == Language::english; }
// Whether a part of the date display is in English: its EJ_DISP letter says E, or the program
// runs in English (0 the day window's titles, 1 the calendar's weekdays, 2 its title, 3 the
// date box's weekday, 4 its month, 5 its year).
inline bool english_display(const ModelContext& ctx, int part) {
  return in_english(ctx) || ctx.model.settings.english[static_cast<std::size_t>(part)];
}
