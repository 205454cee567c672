#pragma once
// Run-time state of the schedule editor (part of SchedulerState): the rows of the day being
// edited and the four memory slots, which live for the whole run and are never saved.
#include <array>

#include "platform/fixed_text.h"

// One row of the day form: a time, a text and the schedule-table record it came from.
struct DayItemRow {
  FixedText<5> time;
  FixedText<42> text;
  int record = -1;  // index into the schedule table, or -1 for a row that is not in it yet
};

struct ScheduleMemorySlot {
  FixedText<5> time;
  FixedText<42> text;
};

struct ScheduleEditorState {
  static constexpr int kRows = 12;
  static constexpr int kMemorySlots = 4;
  std::array<DayItemRow, kRows> day_items;  // the rows of the selected day, as loaded
  std::array<ScheduleMemorySlot, kMemorySlots> memory;
  int selected_day = 1;  // day of the calendar month under the cursor
  bool told_records_left = false;  // the schedule's records past the table were told of this run
};
