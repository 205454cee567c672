/*
 * Picks the library zone that stands for the host's local time and looks up X- properties by name,
 * for export and import alike.
 */
#include "tools/ics/ics_calendar.h"

#include <cstring>
#include <string>

#include "tools/ics/ics_text.h"

icaltimezone* host_zone() {
  const std::string name = host_time_zone_name();
  if (name.empty() || name == "UTC" || name == "Etc/UTC" || name == "Etc/Universal" || name == "Universal")
    return nullptr;
  return icaltimezone_get_builtin_timezone(name.c_str());
}

const char* x_property(icalcomponent* component, const char* name) {
  for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
    const char* x_name = icalproperty_get_x_name(p);
    // Property names ignore case in iCalendar, so a file rewritten in lower case still matches.
    if (x_name != nullptr && strcasecmp(x_name, name) == 0) return icalproperty_get_x(p);
  }
  return nullptr;
}
