/*
 * Turns keys and mouse codes into menu movement and actions. step_entry and step_page work out the
 * new entry or page, draw it and return it, so the caller has to store the result.
 * run_dispatch_rows is the shared matcher for tables of commands.
 */
#include "features/context.h"
#include "features/loop_pass.h"
#include "features/menu/menu_page.h"
#include "screen/key_reads.h"

namespace {

int entry_count(const Context& ctx, int page) { return ctx.model.page(page).entry_count; }

}  // namespace

// "=A=3" gives the folded 'A' as key and the folded '3' as argument; "=A" gives argument 0.
// Without the leading '=' both outputs stay untouched.
bool parse_key_macro(const char* command, int& key, int& argument) {
  if (command[0] != '=') return false;
  key = fold_key(static_cast<unsigned char>(command[1]));
  argument = 0;
  if (command[1] != '\0' && command[2] == '=') argument = fold_key(static_cast<unsigned char>(command[3]));
  return true;
}

// With 7 entries and one extra slot, down goes from 7 to 8 and from 8 to 1. highlight_entry draws
// no bar for slot 8, yet 8 is returned as the position.
int step_entry(Context& ctx, int key, int entry, int page, int extra_slots, int attribute) {
  const int count = entry_count(ctx, page);
  if (count <= 0) return entry;
  int last = count + extra_slots;
  if (last > 9) last = 9;
  int next = entry;
  if (key == kKeyDown || key == 0x0A) {
    next = entry >= last ? 1 : entry + 1;
  } else if (key == kKeyUp || key == 0x0B) {
    next = entry <= 1 ? last : entry - 1;
  } else {
    return entry;
  }
  highlight_entry(ctx, next, page, attribute);
  return next;
}

int step_page(Context& ctx, int key, MouseCode mouse_code, int page, int attribute, int single_step) {
  const bool calendar = ctx.model.view.window1_calendar;
  int direction = 0;
  if (key == kKeyRight || key == 0x0C || mouse_code == kMouseMenuTitleRight ||
      (key == kKeyRollUp && !calendar))
    direction = 1;
  else if (key == kKeyLeft || key == 0x08 || mouse_code == kMouseMenuTitleLeft ||
           (key == kKeyRollDown && !calendar))
    direction = -1;
  if (direction == 0) return page;

  int p = page;
  // Empty pages are skipped unless single_step is set. Fourteen steps lead back to the starting
  // page, so the search ends even when no page has entries.
  for (int step = 0; step < 14; ++step) {
    p += direction;
    if (p > 14) p = 1;
    if (p < 1) p = 14;
    if (single_step || entry_count(ctx, p) > 0) break;
  }
  show_menu_page(ctx, p, 1, true, attribute);
  return p;
}

bool is_command(Context& ctx, int key, int letter, MouseCode mouse_code, MouseCode panel_code) {
  return key == letter || (ctx.model.view.window2_help && mouse_code == panel_code);
}

bool run_dispatch_rows(Context& ctx, LoopPass& pass, std::span<const DispatchRow> rows) {
  for (const DispatchRow& row : rows) {
    // Key 0 and kMouseNone mark an unused column; without these tests an idle pass would match
    // such rows.
    const bool by_key = row.key != 0 && pass.key == row.key;
    const bool by_click = row.click != kMouseNone && pass.mouse_code == row.click &&
                          (!row.panel_only || ctx.model.view.window2_help);
    if (!by_key && !by_click) continue;
    // A refusing guard does not end the search, so a later row may still take the same key.
    if (row.guard && !row.guard(ctx)) continue;
    row.action(ctx, pass);
    return true;
  }
  return false;
}
