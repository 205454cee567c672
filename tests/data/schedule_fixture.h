#pragma once
// A program context whose data directory is a fresh temporary host directory, with today set.
#include "data/data_dir.h"

struct ScheduleDir : DataDir {
  explicit ScheduleDir(const char* today = "1992/05/03") { ctx.today.today_key = today; }
};
