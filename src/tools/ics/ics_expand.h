#pragma once
// The starts of the events of a calendar in the host's local time: single events (an all-day
// event over several days on each of them), the instances of a series with its exceptions
// (EXDATE) and moved instances (RECURRENCE-ID, with RANGE=THISANDFUTURE for that instance and
// every later one), within a horizon and a budget of instances examined, so that no rule, however
// dense, keeps the program busy.
#include <libical/ical.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One start of an event, in the host's local time.
struct Occurrence {
  int year = 0, month = 0, day = 0;
  bool timed = false;
  int hour = 0, minute = 0;
};

// "YYYY/MM/DD" and "HH:MM" ("*****" without a time) of a start.
std::string key_of(const Occurrence& o);
std::string time_of(const Occurrence& o);

// One start that the expansion gives.
struct Instance {
  icalcomponent* source = nullptr;  // the VEVENT whose summary and alarms the start takes
  Occurrence start;
  // The instance's original start as the series writes it ("20270105T100000", "20270105",
  // "20270105T090000Z"); empty for an event that is no series.
  std::string rid;
};

// What the expansion says about one event that gives no start, or not all of them.
enum class ExpansionNote : uint8_t {
  none,
  no_start,       // no DTSTART
  too_frequent,   // FREQ=SECONDLY or MINUTELY
  budget,         // the instances examined reached the limit
  outside_years,  // a start outside 1940-2110 (counted by the caller's add)
};

class Expander {
 public:
  // Per event and per calendar: at most this many candidate starts looked at.
  static constexpr long kEventBudget = 100000;
  static constexpr long kTotalBudget = 400000;

  // today: the first day of the open horizon (YYYY, MM, DD of the archive cut); open series
  // run from the later of it and their start for a year.
  Expander(int year, int month, int day) : from_year_(year), from_month_(month), from_day_(day) {}

  // Learns the moved instances (RECURRENCE-ID) of all events before any is expanded.
  void note_override(icalcomponent* event);

  // Calls sink for each start of event in time order of its rules; sink returns false to stop
  // (the schedule is full). Returns what stopped or prevented the expansion.
  ExpansionNote expand(icalcomponent* event, const std::function<bool(const Instance&)>& sink);

  // Candidate starts looked at so far (the measure of the work done).
  long examined() const { return examined_; }

 private:
  struct Override {
    time_t rid = 0;  // UTC seconds (or wall seconds for floating and all-day series)
    bool this_and_future = false;
    long shift = 0;  // from the original start to the moved one, in seconds
    icalcomponent* event = nullptr;
  };
  ExpansionNote expand_series(icalcomponent* event, icaltimetype start, icaltimezone* zone,
                              const std::function<bool(const Instance&)>& sink);

  int from_year_, from_month_, from_day_;
  long examined_ = 0;
  std::map<std::string, std::vector<Override>> overrides_;  // by UID, sorted by rid
};

// The seconds of a start in the form used to compare instances: UTC for a time in a zone or
// in UTC, the wall clock read as UTC for a floating time or a date.
time_t instance_seconds(icaltimetype t, icaltimezone* zone);
