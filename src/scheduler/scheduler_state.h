#pragma once
// Run-time state of the schedule and event tables, day lists, holidays and calendar (scheduler/).
struct SchedulerState {};
