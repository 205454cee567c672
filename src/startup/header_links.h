#pragma once
// The operations of other facilities that the header panel draws with.
#include <cstdint>

struct Context;

#if __has_include("screen/text_screen.h")
#include "screen/text_screen.h"
#else
void put_text(Context& ctx, int column, int row, int attr, const char* text);
void fill_blanks(Context& ctx, int column, int row, int attr, int count);
#endif

#if __has_include("screen/utilities.h")
#include "screen/utilities.h"
#else
const char* digit_glyph(Context& ctx, char character, bool wide);
void beep(Context& ctx, int frequency_hz, int frames);
int detect_cpu_type(Context& ctx);
#endif

#if __has_include("screen/panels.h")
#include "screen/panels.h"
#else
void draw_clock_panel(Context& ctx);
void draw_clock_hands(Context& ctx, int hour, int minute, int colour);
void draw_clock_hand(Context& ctx, int position, int kind, int colour, bool thick);
#endif

// main_screen_clear lives with the panels; until it is there the screen counts as clear.
template <class C>
bool main_screen_is_clear(const C& ctx) {
  if constexpr (requires { ctx.screen.main_screen_clear; })
    return ctx.screen.main_screen_clear;
  else
    return true;
}
