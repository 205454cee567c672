#pragma once
// Run-time state of the calendar displays (part of SchedulerState).

struct CalendarDisplayState {
  // Set normally: drawing a month also writes its title into the upper right panel's title row.
  // The four-month window clears it while it is open.
  bool panel_title = true;
};
