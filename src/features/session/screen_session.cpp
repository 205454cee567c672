/*
 * Takes the console over for the menu and hands it back when the process ends. screen_setup and
 * screen_restore form a pair: the key definitions read by the first are written back by the
 * second, so setup has to come first. confirm_quit and the signal end both leave through
 * quit_program, which restores the screen before it ends the process.
 */
#include "features/session/screen_session.h"

#include <cstdlib>
#include <string>

#include "data/disk_heads.h"
#include "features/context.h"
#include "host/encoding.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/dialogs.h"
#include "screen/drawing.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/pointer.h"
#include "screen/text_screen.h"

namespace {

// "Ｑuit  Ｍenu"
constexpr auto& kQuitTitle = "Ｑuit  Ｍenu"_sjis;
// "Korvexを終了しますか？"
constexpr ScreenText kQuitQuestion = "Korvexを終了しますか？"_tr;

// After a start without a configuration file: where it was looked for and where the data
// are kept, on the normal screen (the host path as the console shows it, in Shift-JIS).
void report_data_directory(Context& ctx) {
  const ProcessState& p = ctx.process;
  ctx.host.present(ctx.machine);  // leaves the full screen first
  const std::string cwd = dos_host_working_directory();
  // An empty data_host_directory stands for the current directory, which the note then says in
  // words.
  const std::string kept =
      p.data_host_directory.empty() ? std::string("the current directory") : p.data_host_directory;
  const std::string note = "\nKorvex found no " + std::string(p.configuration_name.c_str()) +
                           " in the current directory (" + cwd + ") or along PATH;\n" +
                           "it keeps its data in " + kept + ".\n";
  console_write(ctx, utf8_to_sjis(note).c_str());
}

// ディレクトリ名に制御文字があり起動できません
constexpr ScreenText kControlByteRefused = "ディレクトリ名に制御文字があり起動できません"_tr;

}  // namespace

void screen_restore(Context& ctx, bool cursor_on) {
  flush_keys(ctx);
  ctx.machine.beeper.on = false;
  // The screen is cleared here, so text meant to stay visible after the end must be written after
  // this function.
  console_write(ctx, "\x1b[2J");
  set_text_colour(ctx, 7, 0);
  if (ctx.model.settings.mouse) release_mouse(ctx);
  fep_close(ctx);
  exchange_key_definitions(ctx, KeyTableDirection::write, ctx.input.saved_key_definitions);
  restore_graphics(ctx);
  if (cursor_on) {
    // The two "l" sequences undo the matching "h" ones sent by screen_setup.
    console_write(ctx, "\x1b[>1l");
    console_write(ctx, "\x1b[>5l");
  }
  ctx.machine.console.full_screen = false;
}

void quit_program(Context& ctx, int exit_code) {
  screen_restore(ctx, true);
  // Only exit code 1, which confirm_quit passes on yes, brings this report; an end on a signal
  // stays silent. It follows screen_restore, which would otherwise erase it.
  if (exit_code == 1 && ctx.process.configuration_missing) report_data_directory(ctx);
  ctx.host.exit_process(ctx.machine, exit_code);
  std::abort();  // a host's exit_process never returns
}

void screen_setup(Context& ctx) {
  fep_open(ctx);
  // The definitions in force must be read before the menu writes its own. In the other order the
  // saved copy would hold the menu's keys, and screen_restore would leave those behind.
  exchange_key_definitions(ctx, KeyTableDirection::read, ctx.input.saved_key_definitions);
  install_key_codes(ctx);
  exchange_key_definitions(ctx, KeyTableDirection::write, ctx.input.own_key_definitions);
  ctx.machine.console.full_screen = true;
  console_write(ctx, "\x1b[>5h");
  console_write(ctx, "\x1b[>1h");
  console_write(ctx, "\x1b)0");
  set_window(ctx, 1, 1, 80, 25);
  console_write(ctx, "\x1b[>3l");
  console_write(ctx, "\x1b[2J");
  init_graphics(ctx);
}

void confirm_quit(Context& ctx) {
  constexpr int left = 14, top = 10, right = 48, bottom = 15;
  open_window(ctx, left, top, right, bottom);
  put_text_in_window(ctx, 11, 1, role(ctx, kRoleWindowTitle), kQuitTitle);
  put_text_in_window(ctx, 3, 3, role(ctx, kRoleWindowText), tr(ctx, kQuitQuestion));
  // With setting 2 the heads are retracted before the question is answered, so this happens on a
  // no as well.
  if (ctx.model.settings.retract == 2) {
    retract_disk_heads(ctx);
    put_text_in_window(ctx, 5, 5, role(ctx, kRoleWindowTitle), "Retract");
  }
  // quit_program does not return, so the window is closed only when the answer is not yes.
  if (ask_yes_no(ctx, 15, 5, 1) == 1) quit_program(ctx, 1);
  close_window(ctx, left, top, right, bottom);
}

void show_launch_refused(Context& ctx) {
  open_message_area(ctx);
  put_text(ctx, 16, 2, ctx.side.colours.role[kRoleInfoBox] + 16, tr(ctx, kControlByteRefused));
  console_write(ctx, "\a");
  wait_key(ctx, true);
  close_message_area(ctx);
}
