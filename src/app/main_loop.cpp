/*
 * Drives the menu as an endless run of passes, each handling one key, click or pending reference.
 * handle_key first resolves digits, Return and function keys to registered commands; a command
 * that is a key macro is not launched but overwrites the key and argument of the pass, so the
 * later steps act on it. Entry and page stepping follow, and then the row sets, until one takes
 * the pass. The page and entry in use live in the model's view, which these steps read and update,
 * so a resident launch comes back to the same place.
 */
#include "app/main_loop.h"

#include "app/launch.h"
#include "data/disk_heads.h"
#include "data/launch_batch.h"
#include "features/context.h"
#include "features/drive_info/drive_info.h"
#include "features/header/header.h"
#include "features/help/help.h"
#include "features/memos/memos.h"
#include "features/menu/menu_page.h"
#include "features/mouse/mouse.h"
#include "features/scheduler/scheduler_keys.h"
#include "features/session/screen_session.h"
#include "features/settings/copy_delete.h"
#include "features/settings/environment_settings.h"
#include "features/settings/registration_editor.h"
#include "features/system_info/cpu_speed.h"
#include "screen/console_ops.h"
#include "screen/dialogs.h"
#include "screen/key_reads.h"
#include "screen/panels.h"

namespace {

int menu_colour(const Context& ctx) { return ctx.side.colours.role[kRoleMenu]; }

int entry_count(const Context& ctx, int page) { return ctx.model.page(page).entry_count; }

// The page a macro argument names: "1"-"9" pages 1-9, "A"-"E" pages 10-14, anything else none.
int page_of_argument(int argument) {
  if (argument >= '1' && argument <= '9') return argument - '0';
  // "A" is 65, so 65 - 55 gives page 10, and "E" gives 14.
  if (argument >= 'A' && argument <= 'E') return argument - 55;
  return 0;
}

// Launches; a written launch batch ends the program with exit code 0.
void launch_or_stay(Context& ctx, Launch launch) {
  if (launch_entry(ctx, launch)) quit_program(ctx, 0);
}

// An entry or function-key command: a key macro sets the key and argument of the pass,
// anything else is launched.
void run_command(Context& ctx, const char* command, Launch launch, LoopPass& pass) {
  int key = 0;
  int argument = 0;
  if (parse_key_macro(command, key, argument)) {
    // The rest of handle_key sees the new key, but its digit test has already gone by, so a macro
    // that yields "3" does not pick entry 3.
    pass.key = key;
    pass.argument = argument;
  } else {
    launch_or_stay(ctx, launch);
  }
}

void choose_page(Context& ctx, const LoopPass& pass) {
  ViewState& view = ctx.model.view;
  // An argument, which comes from a key macro, picks the page without asking. Both sources use 0
  // for no page, which leaves the view and the screen alone.
  const int n = pass.argument ? page_of_argument(pass.argument) : select_page(ctx, view.page);
  if (n == 0) return;
  view.page = static_cast<int16_t>(n);
  view.entry = 1;
  show_menu_page(ctx, n, 1, true, menu_colour(ctx));
}

void quit(Context& ctx) {
  if (ctx.model.settings.confirm_quit) {
    confirm_quit(ctx);
  } else {
    // Code 1 means a plain exit; 0 is kept for a launch whose batch file has been written.
    quit_program(ctx, 1);
  }
}

// Steps 4 to 10 of a pass, for a key (or a pending start reference).
void handle_key(Context& ctx, LoopPass& pass) {
  ViewState& view = ctx.model.view;
  int slot = 0;
  if (pass.mouse_code >= kMouseFirstFunctionKey && pass.mouse_code <= kMouseLastFunctionKey) {
    // The first function key gives slot 1 with shift state 0 and slot 11 with shift state 1; with
    // five keys shown and their second half chosen, these become 6 and 16.
    slot = pass.mouse_code - kMouseFirstFunctionKey + 1 + 10 * pass.shift_state;
    if (!view.fkeys_ten && view.fkey_second_half) slot += 5;
  } else if (pass.key >= '1' && pass.key <= '9') {
    const int e = pass.key - '0';
    // A digit beyond the last entry of the page stays a digit and goes on to the later steps.
    if (e <= entry_count(ctx, view.page)) {
      view.entry = static_cast<int16_t>(e);
      highlight_entry(ctx, e, view.page, menu_colour(ctx));
      // Becomes Return so that the launch step below runs the entry just highlighted.
      pass.key = kKeyReturn;
    }
  } else {
    slot = function_key_index(static_cast<KeyCode>(pass.key));
    console_write(ctx, "\x1b[>5h");  // the cursor stays hidden
  }

  // A pending value of 2 puts the queued key in place of the one in the pass, to be handled as if
  // typed. With 1 the page is redrawn and its chosen entry run, although Return was not pressed.
  int& pending = ctx.shell.pending_start_reference;
  if ((pass.key == kKeyReturn && view.entry != 0) || pending != 0) {
    if (pending == 2) {
      pass.key = fold_key(ctx.shell.pending_key);
      pass.argument = 0;
    } else {
      if (pending == 1) show_menu_page(ctx, view.page, view.entry, false, menu_colour(ctx));
      run_command(ctx, ctx.model.page(view.page).entry(view.entry).command.c_str(), Launch::entry(), pass);
    }
    // Cleared once used; main_loop lets a pass without a key through while this is set, so the
    // reference would otherwise run again on every turn.
    pending = 0;
    ctx.shell.pending_key = 0;
  }

  // The slot was worked out before the entry was run, so a function key code set by that entry's
  // macro starts nothing here.
  if (slot != 0)
    run_command(ctx, ctx.model.function_key(slot).command.c_str(), Launch::function_key(slot), pass);
  run_help_pages(ctx, pass);

  view.entry = static_cast<int16_t>(step_entry(ctx, pass.key, view.entry, view.page, 0, menu_colour(ctx)));
  const int new_page = step_page(ctx, pass.key, pass.mouse_code, view.page, menu_colour(ctx), 0);
  // A change of page uses up the pass: the first entry becomes current and the row sets do not see
  // the key.
  if (new_page != view.page) {
    view.page = static_cast<int16_t>(new_page);
    view.entry = 1;
    return;
  }

  // The features' row sets, tried in this order; the first that takes the pass ends it.
  static constexpr bool (*kRowSets[])(Context&, LoopPass&) = {
      dispatch_help_keys,        dispatch_shell_keys,        dispatch_memo_keys,   dispatch_copy_delete_keys,
      dispatch_environment_keys, dispatch_registration_keys, dispatch_launch_keys, dispatch_scheduler_keys,
      dispatch_machine_keys,     dispatch_mouse_keys,
  };
  for (const auto dispatch : kRowSets)
    if (dispatch(ctx, pass)) return;
}

}  // namespace

namespace {

void toggle_ten_keys(Context& ctx, LoopPass& pass) {
  ViewState& view = ctx.model.view;
  view.fkeys_ten = !view.fkeys_ten;
  draw_fkey_bar(ctx, 1);
  show_function_key_labels(ctx, pass.shift_state);
}

void toggle_second_half(Context& ctx, LoopPass& pass) {
  ViewState& view = ctx.model.view;
  view.fkey_second_half = !view.fkey_second_half;
  show_function_key_labels(ctx, pass.shift_state);
}

// Condition of the Tab row. The second half matters only while five keys are shown; handle_key
// ignores it when there are ten.
bool five_keys(const Context& ctx) { return !ctx.model.view.fkeys_ten; }

void choose_page_row(Context& ctx, LoopPass& pass) { choose_page(ctx, pass); }
void measure_row(Context& ctx, LoopPass&) { measure_cpu_speed(ctx); }
void quit_row(Context& ctx, LoopPass&) { quit(ctx); }

constexpr bool kPanel = true;

constexpr DispatchRow kShellRows[] = {
    {'0', kMouseNone, false, nullptr, choose_page_row},
    {' ', kMouseDateBox, false, nullptr, choose_page_row},
    {'P', kMouseHelpPage, kPanel, nullptr, choose_page_row},
    {'~', kMouseNone, false, nullptr, measure_row},
    {'@', kMouseNone, false, nullptr, toggle_ten_keys},
    {kKeyTab, kMouseVersionBox, false, five_keys, toggle_second_half},
    {kKeyEscape, kMouseYearBox, false, nullptr, quit_row},
    {'Q', kMouseNone, false, nullptr, quit_row},
};

}  // namespace

bool dispatch_shell_keys(Context& ctx, LoopPass& pass) { return run_dispatch_rows(ctx, pass, kShellRows); }

void main_loop(Context& ctx, int run_start_reference) {
  ViewState& view = ctx.model.view;
  clear_window(ctx);
  run_idle_tick(ctx, TickMode::activity);
  begin_menu_pointer(ctx);
  show_menu_page(ctx, view.page, view.entry, false, menu_colour(ctx));
  if (ctx.model.settings.retract == 1) retract_disk_heads(ctx);
  // Comes after the first page is drawn, because the reference may show and launch an entry of its
  // own. A key it queues is picked up by the loop below.
  if (run_start_reference) run_program_reference(ctx, ctx.model.settings.startup_reference.c_str());

  int shift_state = 0;
  for (;;) {
    LoopPass pass;
    pass.key = fold_key(poll_command_key(ctx));
    // Kept outside the loop because each new state is worked out from the one before.
    shift_state = track_shift_state(ctx, shift_state);
    pass.shift_state = shift_state;
    take_menu_click(ctx, pass);
    // A pass whose key is 0 is dropped here even if it has a mouse code, unless a reference is
    // pending.
    if (pass.key == 0 && ctx.shell.pending_start_reference == 0) {
      ctx.shell.loop_busy = 0;
      continue;
    }
    ctx.shell.loop_busy = 1;
    handle_key(ctx, pass);
    settle_mouse_click(ctx);
    ctx.shell.loop_busy = 0;
  }
}
