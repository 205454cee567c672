#pragma once
// The program context: the model, the view state, the side files, every subsystem's run-time
// state and the emulated machine with its host. Start-up creates one; every feature takes it
// by reference. The data layer sees it as a DataContext, the screen layer as a ScreenContext;
// the constructor (features/context_wiring.cpp) wires the features into the screen layer's hooks, and
// the application adds its own (app/program_hooks.h). A test builds a fresh one in microseconds.
#include "data/data_context.h"
#include "features/header/header_state.h"
#include "features/scheduler/scheduler_state.h"
#include "features/shell_state.h"
#include "screen/screen_context.h"

class UnsavedEdit;

struct Context final : ScreenContext, DataContext {
  Context(Machine& m, Host& h);

  HeaderState header;
  ShellState shell;
  SchedulerState scheduler;
  // Runs a short program reference (a schedule item's); installed by the application
  // (install_program_hooks), none in a context without it.
  void (*run_reference)(Context& ctx, const char* text) = nullptr;
  // The innermost editor whose text is not saved yet (features/session/unsaved_edits.h).
  UnsavedEdit* unsaved_edit = nullptr;
};
