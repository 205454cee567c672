#pragma once
// The libical side shared by the export and the import.
#include <libical/ical.h>

// The whole record line (UTF-8) of an exported schedule record, so that reading the export
// back gives the same record byte for byte.
inline constexpr char kRecordProperty[] = "X-KORVEX-RECORD";
// The event-file line of an exported repeating event: the event file keeps it, so an import
// leaves it out.
inline constexpr char kEventProperty[] = "X-KORVEX-EVENT";

// The library's zone for the host's time zone; null for UTC and for a zone the library does
// not know (times are then written in UTC).
icaltimezone* host_zone();

// The value of the first X- property called name of component, or null.
const char* x_property(icalcomponent* component, const char* name);

// The UTC seconds of a wall-clock time in zone (null or UTC: the time is UTC). A time that the
// change to summer time skips takes the offset in force before the gap, and a time that the
// change back gives twice its first occurrence, so that 02:30 on the day Europe/Berlin moves
// its clocks forward is 01:30 UTC and 02:30 on the day it moves them back 00:30 UTC.
time_t zone_time_to_utc(icaltimetype local, icaltimezone* zone);

// The zone of a date-time property's TZID: the calendar's own VTIMEZONE, else the library's
// zone of that name; null for UTC, floating times and names nobody knows.
icaltimezone* zone_of_property(icalproperty* property, icalcomponent* event);
