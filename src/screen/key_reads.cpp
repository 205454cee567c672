#include "screen/key_reads.h"

#include "screen/console_ops.h"
#include "screen/panels.h"
#include "screen/pointer.h"
#include "screen/screen_context.h"

// The whole table is copied either way, so definitions that are to be restored later must be read
// before a write replaces them.
void exchange_key_definitions(ScreenContext& ctx, KeyTableDirection direction, KeyDefinitionTable& table) {
  auto& console = ctx.machine.console.key_definitions;
  if (direction == KeyTableDirection::read)
    table = console;
  else
    console = table;
}

// This changes only the table in ctx.input; the console gets it through exchange_key_definitions
// with write.
void install_key_codes(ScreenContext& ctx) { fill_program_key_codes(ctx.input.own_key_definitions); }

void fill_program_key_codes(KeyDefinitionTable& table) {
  table.fill(0);
  for (int i = 0; i < 10; ++i) {
    // With entries of 16 and 6 bytes, i = 2 puts the code of f3 at byte 32, SHIFT + f3 at 192 and
    // INS at 332.
    table[i * kFunctionKeyEntrySize] = kFunctionKeyCodes[i];
    table[kShiftedKeysOffset + i * kFunctionKeyEntrySize] = kFunctionKeyCodes[10 + i];
    table[kSpecialKeysOffset + i * kSpecialKeyEntrySize] = kSpecialKeyCodes[i];
  }
}

KeyCode read_console_key(ScreenContext& ctx) {
  if (ctx.machine.keys.empty()) ctx.host.wait_for_input(ctx.machine);
  // The frontend's signal handlers only note the request; the program ends here, in its own time.
  if (ctx.machine.end_signal != 0 && ctx.hooks.end_requested) ctx.hooks.end_requested(ctx);
  return ctx.machine.keys.take();
}

KeyCode poll_key(ScreenContext& ctx) {
  KeyCode key = read_console_key(ctx);
  if (ctx.model.settings.mouse) poll_mouse(ctx, true);
  run_idle_tick(ctx, tick_mode_of_key(key));
  return key;
}

namespace {

// A lead byte of a double-byte character: never a key code of the program's own.
bool starts_double_byte(KeyCode key) { return (key >= 0x81 && key <= 0x9F) || key >= 0xE0; }

}  // namespace

KeyCode poll_command_key(ScreenContext& ctx) {
  const KeyCode key = poll_key(ctx);
  if (!starts_double_byte(key)) return key;
  ctx.machine.keys.take();  // its second byte, queued with it
  return kKeyNone;
}

KeyCode wait_key(ScreenContext& ctx, bool with_tick) {
  settle_mouse_click(ctx);
  for (;;) {
    KeyCode key = read_console_key(ctx);
    if (with_tick) run_idle_tick(ctx, tick_mode_of_key(key));
    if (ctx.model.settings.mouse) {
      poll_mouse(ctx, with_tick);
      if (ctx.mouse.left || ctx.mouse.right) {
        settle_mouse_click(ctx);
        return kKeyNone;
      }
    }
    if (key != kKeyNone) {
      if (starts_double_byte(key)) ctx.machine.keys.take();
      return key;
    }
  }
}

void wait_until(ScreenContext& ctx, int64_t until_us) {
  // until_us is an absolute time on the machine clock, not a duration.
  begin_explicit_wait(ctx.machine.clock, until_us);
  ctx.host.sleep_until(ctx.machine, until_us);
}

void flush_keys(ScreenContext& ctx) {
  // Straight from the queue: draining the type-ahead must never wait for (or eat) new input.
  for (int i = 0; i < 15; ++i) ctx.machine.keys.take();
}

int function_key_index(KeyCode key) {
  // Slots are 1-based, so SHIFT + f1 gives 11. No entry is 0, so kKeyNone gives 0 as well.
  for (int slot = 1; slot <= 20; ++slot)
    if (kFunctionKeyCodes[slot - 1] == key) return slot;
  return 0;
}

void settle_mouse_click(ScreenContext& ctx) {
  bool pressed = (ctx.mouse.left && ctx.model.settings.mouse) || ctx.mouse.right;
  if (!pressed) return;
  Clock& clock = ctx.machine.clock;
  int64_t until = clock_now_us(clock) + 9 * kRetraceMicros;
  wait_until(ctx, until);
}

void set_cursor_and_fep(ScreenContext& ctx, int cursor_shape, bool fep_wanted, bool fep_allowed) {
  // If the field forbids the FEP or F_BELT is off, the FEP is left as it is and only the cursor
  // changes.
  if (fep_allowed && ctx.model.settings.fep_belt) {
    if (fep_wanted && !ctx.input.fep_switched_on) {
      fep_on(ctx);
      // The FEP's own line sits over the function-key boxes; blank their graphics.
      hide_fkey_bar(ctx);
      ctx.input.fep_switched_on = true;
    } else if (ctx.input.fep_switched_on) {
      // The order matters: the program's own boxes are redrawn last, after the FEP and the
      // console's line have released that row.
      fep_off(ctx);
      // The FEP may have brought the console's function-key line back.
      console_write(ctx, "\x1b[>1h");
      show_fkey_bar(ctx);
      ctx.input.fep_switched_on = false;
    }
  }
  // Values other than 0 and 1, negative ones included, become 2, and that reduced value is what
  // the settings keep.
  int shape = cursor_shape == 0 ? 0 : cursor_shape == 1 ? 1 : 2;
  set_cursor_shape(ctx, shape);
  ctx.model.settings.cursor_shape = static_cast<int16_t>(shape);
}

void fep_open(ScreenContext& ctx) {
  FepKit& fep = ctx.machine.fep;
  // A second open must not get past this point, or it would overwrite the remembered state with
  // the program's own.
  if (fep.open) return;
  ctx.input.fep_state_at_open = fep.on;
  fep.on = false;
  fep.open = true;
}

void fep_close(ScreenContext& ctx) {
  FepKit& fep = ctx.machine.fep;
  // Without an open kit there is no current saved state, so a repeated close leaves the FEP alone.
  if (!fep.open) return;
  fep.on = ctx.input.fep_state_at_open;
  fep.open = false;
}

void fep_on(ScreenContext& ctx) {
  // Ignored while the kit is closed, which keeps the state found outside the program untouched.
  if (ctx.machine.fep.open) ctx.machine.fep.on = true;
}

void fep_off(ScreenContext& ctx) {
  if (ctx.machine.fep.open) ctx.machine.fep.on = false;
}

void beep(ScreenContext& ctx, int frequency, int frames) {
  Beeper& b = ctx.machine.beeper;
  b.frequency_hz = frequency;
  if (!b.on) ++b.starts;
  b.on = true;
  if (frames > 1) {
    // Up to the start of the (frames - 1)th retrace from now.
    const int64_t now = clock_now_us(ctx.machine.clock);
    wait_until(ctx, (now / kRetraceMicros + frames - 1) * kRetraceMicros);
  }
  b.frequency_hz = 2000;
  b.on = false;
}
