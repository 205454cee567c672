#pragma once
// The schedule as an iCalendar file: each dated record of KV_SCHED.DAT a VEVENT (in the host's
// time zone, or all-day without a time; "*" and "**" alarms as VALARMs), and the repeating and
// dated events of KV_EVENT.DAT as recurring VEVENTs.
#include <libical/ical.h>

#include <string>

struct Context;

// Writes the calendar to the host path file (through a temporary file and a rename, so that a
// failed export leaves an older file whole). Returns 0 and a summary in *report, or 1 and the
// reason in *report.
int export_calendar(Context& ctx, const std::string& file, std::string* report);

// A VEVENT for one schedule record, as the export writes it (in the host's time zone, its
// alarms as VALARMs, the record itself in X-KORVEX-RECORD); null for a record without a valid
// date. The caller owns it.
icalcomponent* event_for_record(Context& ctx, const std::string& record, const std::string& uid);

// Adds the host zone's VTIMEZONE (from the year before earliest_year on) to calendar, unless it
// holds one of that name already; nothing for UTC or an unknown zone.
void add_host_time_zone(icalcomponent* calendar, int earliest_year);
