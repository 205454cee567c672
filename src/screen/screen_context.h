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

// What an idle tick is told about the moment it runs in.
enum class TickMode {
  poll,        // nothing happened: the whole tick
  activity,    // activity (a click, a step of an editor): only the saver count-down restarts
  stop_alarm,  // activity that also stops a sounding alarm, then the whole tick except the
               // once-a-second clock redraw (the screen saver and a rebuilt screen)
  key,         // a key was read: the saver count-down restarts, a sounding alarm stops, and
               // the whole tick runs
};

// The mode of the tick of a key read: a poll when no key came.
constexpr TickMode tick_mode_of_key(int key) { return key == 0 ? TickMode::poll : TickMode::key; }

// The hooks the application installs (Context's constructor). Each has a harmless default so
// that a screen-only context works on its own.
struct ScreenHooks {
  // The idle tick of every key read; true when the day changed and the main screen was
  // redrawn.
  bool (*idle_tick)(ScreenContext& ctx, TickMode mode) = nullptr;
  // A list item was edited in place (a stored command, a page title): the model changed and
  // the configuration is saved.
  void (*list_item_edited)(ScreenContext& ctx) = nullptr;
  // Gives the screen back before the process ends on a fault (the allocation budget ran out).
  void (*release_screen)(ScreenContext& ctx) = nullptr;
  // A signal asked the program to end (machine.end_signal: the terminal closed, SIGTERM): keeps
  // the text of the editors still open and ends the process. Called by the key read that finds
  // the request; does not return.
  void (*end_requested)(ScreenContext& ctx) = nullptr;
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

// The idle tick through the hook, the one entry every layer calls it by; false (nothing
// happened) when none is installed.
inline bool run_idle_tick(ScreenContext& ctx, TickMode mode) {
  return ctx.hooks.idle_tick != nullptr && ctx.hooks.idle_tick(ctx, mode);
}
