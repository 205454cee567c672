#pragma once
// The program context: the model, the view state, the side files, every subsystem's run-time
// state and the emulated machine with its host. Start-up creates one; every operation takes it
// by reference. A test builds a fresh one in microseconds.
#include "app/process_state.h"
#include "app/shell_state.h"
#include "data/file_slots.h"
#include "data/model.h"
#include "data/side_files_state.h"
#include "features/header/header_state.h"
#include "features/mouse/mouse_state.h"
#include "features/scheduler/scheduler_state.h"
#include "host/host.h"
#include "platform/machine.h"
#include "screen/input_state.h"
#include "screen/screen_state.h"

struct Context {
  Context(Machine& m, Host& h) : machine(m), host(h) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Machine& machine;
  Host& host;
  ProcessState process;
  MenuData model;
  SideFiles side;
  FileSlots files;
  ScreenState screen;
  InputState input;
  HeaderState header;
  ShellState shell;
  SchedulerState scheduler;
  MouseState mouse;
};
