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
