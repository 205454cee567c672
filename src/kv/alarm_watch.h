#pragma once
// The alarms of today's schedule while a launched program runs. The menu is gone then, so kv
// keeps its time: it rings the terminal bell (and, where notify-send is installed, shows the
// item's text as a desktop notification) at each moment the menu would sound an alarm. The
// timer lives in kv's wait for the child; kv writes nothing else to the child's screen.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct DayList;

// One moment at which the menu sounds an alarm: at second 0 of a minute, for the first item of
// today's list whose time is that minute and whose text ends in "*", or (FIRST_B set) whose time
// is FIRST_B seconds later and whose text ends in "**".
struct AlarmMoment {
  int64_t at_us = 0;       // on the clock's local-time scale
  std::string minute_key;  // "YYYY/MM/DD HH:MM" of the moment
  std::string text;        // "HH:MM text" of the item without its last alarm mark, Shift-JIS
};

// The moments of the day that starts at midnight_us (local-time scale), in order, for the day
// list of that day and FIRST_B (advance_s, 0 = off).
std::vector<AlarmMoment> alarm_moments(const DayList& today, int advance_s, int64_t midnight_us);

// What a launch's wait needs to know: the program's own arguments (to find the data directory
// as the menu does) and the clock.
struct AlarmWatch {
  std::vector<std::string> program_arguments;
  int64_t clock_offset_us = 0;  // added to the real local time (kv --clock)
  std::string last_rung;        // minute_key of the alarm rung last; the menu does not sound it again
  // Moments before this are past or rung (0: from the start of each wait). kv sets it when the
  // menu has ended; each of its waits after that rings from here and moves it on.
  int64_t rung_up_to = 0;
  // Filled on the first need, for one day.
  bool loaded = false;
  int64_t loaded_midnight_us = 0;
  std::vector<AlarmMoment> moments;
  std::vector<pid_t> notifications;  // desktop notifications not yet collected
};

// Local time now on the clock's scale.
int64_t alarm_clock_now_us(const AlarmWatch& watch);

// The environment variable through which kv tells the next start of the menu the minute_key of
// the alarm it rang last.
constexpr const char* kAlarmRungVariable = "KORVEX_ALARM_RUNG";

// Waits for the child pid to end, ringing each alarm that falls while it runs; returns its
// waitpid status. Today's list is read only once the child has run for a moment, so that a
// short command costs nothing.
int wait_ringing_alarms(AlarmWatch& watch, pid_t pid);
// Rings each alarm whose moment lies from watch.rung_up_to (the time of the call when 0) to now
// and moves rung_up_to past it; returns the milliseconds until the next moment (at most an
// hour). kv calls it while it waits for a key after a program, so that the alarms of that wait
// are not lost either.
int ring_due_alarms(AlarmWatch& watch);
