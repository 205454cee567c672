/*
 * Finds time zones and X- properties through libical and turns wall-clock times into UTC seconds.
 * The two zone lookups return null when they find no zone, and zone_time_to_utc reads a null zone
 * as UTC, so a result can be passed straight on. The zones returned belong to the library or to
 * the calendar component, so callers must not free them.
 */
#include "tools/ics/ics_calendar.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "host/posix/time_zone.h"
#include "tools/ics/ics_text.h"

icaltimezone* host_zone() {
  const std::string name = host_time_zone_name();
  if (name.empty() || name == "UTC" || name == "Etc/UTC" || name == "Etc/Universal" || name == "Universal")
    return nullptr;
  return icaltimezone_get_builtin_timezone(name.c_str());
}

// Restarts the component's own property iterator, so a caller looping over the same component's
// properties would lose its place.
const char* x_property(icalcomponent* component, const char* name) {
  for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
    const char* x_name = icalproperty_get_x_name(p);
    if (x_name != nullptr && strcasecmp(x_name, name) == 0) return icalproperty_get_x(p);
  }
  return nullptr;
}

namespace {

// Seconds to add to UTC for local time, 3600 for Europe/Berlin in winter; a wall time minus this
// is UTC.
int offset_at_utc(icaltimezone* zone, time_t utc) {
  icaltimetype t = icaltime_from_timet_with_zone(utc, 0, icaltimezone_get_utc_timezone());
  int is_daylight = 0;
  return icaltimezone_get_utc_offset_of_utc_time(zone, &t, &is_daylight);
}

}  // namespace

time_t zone_time_to_utc(icaltimetype local, icaltimezone* zone) {
  std::tm fields{};
  fields.tm_year = local.year - 1900;
  fields.tm_mon = local.month - 1;
  fields.tm_mday = local.day;
  fields.tm_hour = local.is_date ? 0 : local.hour;
  fields.tm_min = local.is_date ? 0 : local.minute;
  fields.tm_sec = local.is_date ? 0 : local.second;
  const time_t wall = timegm(&fields);
  if (zone == nullptr || zone == icaltimezone_get_utc_timezone()) return wall;
  // The offsets a day before and a day after; no zone changes twice within two days.
  const int before = offset_at_utc(zone, wall - 86400);
  const int after = offset_at_utc(zone, wall + 86400);
  const time_t with_before = wall - before, with_after = wall - after;
  // An offset holds when the UTC time it yields really has that offset. Berlin's skipped 02:30
  // tries 3600 and 7200, giving 01:30 and 00:30 UTC; neither holds, so the last return applies.
  const bool before_holds = offset_at_utc(zone, with_before) == before;
  const bool after_holds = offset_at_utc(zone, with_after) == after;
  if (before_holds && after_holds) return std::min(with_before, with_after);
  if (after_holds && !before_holds) return with_after;
  // Valid with the earlier offset, or skipped by the change: the offset before the gap.
  return with_before;
}

icaltimezone* zone_of_property(icalproperty* property, icalcomponent* event) {
  if (property == nullptr) return nullptr;
  icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
  if (tzid == nullptr) return nullptr;
  const char* name = icalparameter_get_tzid(tzid);
  if (name == nullptr) return nullptr;
  // Climbs to the enclosing VCALENDAR, because the VTIMEZONEs hang there and not on the event.
  for (icalcomponent* c = event; c != nullptr; c = icalcomponent_get_parent(c))
    if (icalcomponent_isa(c) == ICAL_VCALENDAR_COMPONENT) {
      if (icaltimezone* zone = icalcomponent_get_timezone(c, name)) return zone;
      break;
    }
  return icaltimezone_get_builtin_timezone(name);
}
