#pragma once
// The part of the program context that the data layer works with: the model, the process's
// data directory and configuration name, the two data-file slots, today's date and the schedule
// data the readers fill. Every reader and writer takes a DataContext&; the program's Context
// is one.
#include "data/file_slots.h"
#include "data/process_state.h"
#include "data/schedule_state.h"
#include "data/today.h"
#include "host/host.h"
#include "model/model_context.h"
#include "platform/machine.h"

struct DataContext : virtual ModelContext {
  DataContext(Machine& m, Host& h) : ModelContext(m, h) {}

  ProcessState process;
  FileSlots files;
  Today today;
  DaySchedule days;
  HolidayTables holidays;
  ScheduleFileState schedule;

 protected:
  ~DataContext() = default;
};
