#include "features/menu/credits.h"

#include "features/context.h"
#include "features/header/header.h"
#include "features/mouse/mouse.h"
#include "platform/clock.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

constexpr const char* kLogoGlyph = "Ω"_sjis;
constexpr const char kTitleWord[5] = "rvex";  // the rest of the title after the logo
// Every line ends inside the box: from window column 6 at most 30 characters.
constexpr const char* kCopyright = "(C) 2026 The Korvex authors";

// Entry 0 is the heading, 1-8 the acknowledgement lines.
constexpr const char* kCredits[9] = {
    "Thanks to",
    "Mika for the first page layout",
    "Ren for the holiday tables",
    "Sato for the schedule format",
    "Kei for testing on real disks",
    "Aya for the maxims collection",
    "Jun for the colour sets",
    "Tomo for the mouse regions",
    "everyone who sent a bug report",
};

// Waits for the start of the fourth vertical retrace from now (about 1/14 s).
void wait_four_retraces(Context& ctx) {
  Clock& clock = ctx.machine.clock;
  // Rounding down to a whole retrace first keeps the frames in step with the retrace: at 10.5
  // periods the wait ends at 14, so it lasts more than three and at most four periods.
  const int64_t until = (clock_now_us(clock) / kRetraceMicros + 4) * kRetraceMicros;
  wait_until(ctx, until);
}

}  // namespace

const char* credits_line(int n) {
  if (n == 0) return kCopyright;
  if (n >= 1 && n <= 8) return kCredits[n];
  return "";
}

void show_credits(Context& ctx, int n) {
  if (n < 0 || n > 8) return;
  const int role = ctx.side.colours.role[kRoleInfoBox];
  // One pixel lower and eight further right than open_window's panel for these cells, untitled.
  draw_panel(ctx, 104, 143, 408, 217, 5);
  save_text_rect(ctx, 15, 10, 53, 14);
  set_window(ctx, 14, 10, 52, 14);
  clear_window(ctx);
  if (n == 0) {
    put_text_in_window(ctx, 6, 4, role, kCopyright);
  } else {
    put_text_in_window(ctx, 15, 3, role, kCredits[0]);
    put_text_in_window(ctx, 6, 4, role, kCredits[n]);
  }

  int f = 1;
  for (;;) {
    const KeyCode key = read_console_key(ctx);
    move_cursor(ctx, 16, 2);
    set_text_colour(ctx, credits_colour(f + 4), 0);
    write_at_cursor(ctx, kLogoGlyph);
    for (int i = 0; i < 4; ++i) {
      move_cursor(ctx, 18 + i, 2);
      set_text_colour(ctx, credits_colour(f + 3 - i), 0);
      const char letter[2] = {kTitleWord[i], '\0'};
      write_at_cursor(ctx, letter);
    }
    wait_four_retraces(ctx);
    run_idle_tick(ctx, tick_mode_of_key(key));
    bool clicked = false;
    if (ctx.model.settings.mouse) {
      poll_mouse(ctx, true);
      clicked = ctx.mouse.left || ctx.mouse.right;
    }
    f = f == 6 ? 1 : f + 1;
    if (key != 0 || clicked) break;
  }
  close_window(ctx, 14, 10, 52, 14);
  settle_mouse_click(ctx);
}
