#pragma once
// The part of the program context that the screen layer works with: the machine and its
// frontend, the model and colours it draws from, the panels' and windows' state, the keyboard
// tables, the mouse pointer, and the hooks through which the layers above take part in the
// waits. Every drawing, panel, key read and dialog takes a ScreenContext&; the program's
// Context is one.
#include "host/host.h"
#include "model/model_context.h"
#include "platform/machine.h"
#include "screen/input_state.h"
#include "screen/pointer_state.h"
#include "screen/screen_state.h"

struct ScreenContext;

// The idle tick mode of activity (the header's kTickActivity): the saver count-down restarts.
constexpr int kIdleTickActivity = 1;

// The hooks the application installs (Context's constructor). Each has a harmless default so
// that a screen-only context works on its own.
struct ScreenHooks {
  // The idle tick of every key read, given the key (0 an idle pass) or a TickMode; true when
  // the day changed and the main screen was redrawn.
  bool (*idle_tick)(ScreenContext& ctx, int mode) = nullptr;
  // A list item was edited in place (a stored command, a page title): the model changed and
  // the configuration is saved.
  void (*list_item_edited)(ScreenContext& ctx) = nullptr;
  // Gives the screen back before the process ends on a fault (the allocation budget ran out).
  void (*release_screen)(ScreenContext& ctx) = nullptr;
};

struct ScreenContext : virtual ModelContext {
  ScreenContext(Machine& m, Host& h) : ModelContext(m, h) {}

  ScreenState screen;
  InputState input;
  MouseState mouse;
  ScreenHooks hooks;

 protected:
  ~ScreenContext() = default;
};

// The idle tick through the hook; false (nothing happened) when none is installed.
inline bool run_idle_tick(ScreenContext& ctx, int mode) {
  return ctx.hooks.idle_tick != nullptr && ctx.hooks.idle_tick(ctx, mode);
}
