#pragma once
// Run-time state of the scheduler windows: the calendar displays, the schedule editor and the search.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/schedule_state.h"
#include "features/scheduler/calendar_state.h"
#include "features/scheduler/schedule_editor_state.h"
#include "platform/fixed_text.h"

// The data search and the schedule list (scheduler/search.cpp).
struct SearchState {
  // The lines found, while the list window shows them; released when it closes.
  ScheduleTable results;
  // The search kind chosen last (1-7), marked when the search menu opens again.
  int16_t last_kind = 1;
};

// The day lists, the holiday tables and the schedule table are the data layer's
// (DataContext::days, holidays, schedule); these are the scheduler windows' own.
struct SchedulerState {
  CalendarDisplayState calendar;  // the calendar displays (scheduler/calendar.cpp)
  ScheduleEditorState editor;     // the schedule editor (scheduler/schedule_editor.cpp)
  SearchState search;             // the data search and the schedule list (scheduler/search.cpp)
};
