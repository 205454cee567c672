#include "features/context.h"
#include "features/header/header.h"
#include "features/loop_pass.h"
#include "features/menu/menu_page.h"
#include "features/mouse/mouse.h"

namespace {

constexpr int kClickKey = '|';
constexpr int kReturn = 0x0D;

int entry_count(const Context& ctx) { return ctx.model.page(ctx.model.view.page).entry_count; }

void highlight(Context& ctx, int entry) {
  highlight_entry(ctx, entry, ctx.model.view.page, ctx.side.colours.role[kRoleMenu]);
}

}  // namespace

void begin_menu_pointer(Context& ctx) {
  if (!ctx.model.settings.mouse) return;
  poll_mouse(ctx, false);
  ctx.mouse.menu_seen_x = ctx.model.view.mouse_x;
  ctx.mouse.menu_seen_y = ctx.model.view.mouse_y;
}

void take_menu_click(Context& ctx, LoopPass& pass) {
  pass.mouse_code = kMouseNone;
  if (!ctx.model.settings.mouse) return;
  ViewState& v = ctx.model.view;
  MouseState& m = ctx.mouse;
  MouseCode code = menu_hit_code(ctx);
  const bool on_entry = code >= kMouseFirstEntry && code <= kMouseLastEntry && code <= entry_count(ctx);
  if (v.mouse_x != m.menu_seen_x || v.mouse_y != m.menu_seen_y) {
    m.menu_seen_x = v.mouse_x;
    m.menu_seen_y = v.mouse_y;
    if (on_entry && code != v.entry) {
      v.entry = static_cast<int16_t>(code);
      highlight(ctx, code);
    }
  }
  if (!m.left && !m.right) return;
  run_idle_tick(ctx, TickMode::activity);  // a click is activity for the screen saver
  if (code <= kMouseNone) return;
  if (code <= kMouseLastEntry) {
    if (!on_entry) return;  // an empty entry line
    if (code != v.entry) {
      v.entry = static_cast<int16_t>(code);
      highlight(ctx, code);
    }
    pass.key = kReturn;
    return;
  }
  // The title bars count only with the left button.
  if (!m.left &&
      (code == kMouseUpperPanelTitle || code == kMouseMenuTitleLeft || code == kMouseMenuTitleRight))
    code = kMouseNone;
  pass.key = kClickKey;
  pass.mouse_code = code;
}

namespace {

bool left_button(const Context& ctx) { return ctx.mouse.left; }

// The drive shown steps back on the box's left half or with the right button, else forward.
void step_drive_shown(Context& ctx, LoopPass& pass) {
  const int count = ctx.process.drive_count > 0 ? ctx.process.drive_count : 1;
  ViewState& v = ctx.model.view;
  // The box rows need the left button through their guard, so the button test matters only for the
  // key-help line, where a right click steps back.
  const int step = (pass.mouse_code == kMouseDriveBoxLeft || !ctx.mouse.left) ? -1 : 1;
  // Adding count before the second remainder handles the step below zero: with 4 drives, 0 - 1
  // gives -1, then 3.
  v.drive_shown = static_cast<int16_t>(((v.drive_shown + step) % count + count) % count);
  draw_drive_box(ctx, false);
}

constexpr DispatchRow kMouseRows[] = {
    {0, kMouseDriveBoxLeft, false, left_button, step_drive_shown},
    {0, kMouseDriveBoxRight, false, left_button, step_drive_shown},
    {0, kMouseHelpDriveLine, true, nullptr, step_drive_shown},
};

}  // namespace

bool dispatch_mouse_keys(Context& ctx, LoopPass& pass) { return run_dispatch_rows(ctx, pass, kMouseRows); }
