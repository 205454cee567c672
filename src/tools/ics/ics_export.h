#pragma once
// The schedule as an iCalendar file: each dated record of KV_SCHED.DAT a VEVENT (in the host's
// time zone, or all-day without a time; "*" and "**" alarms as VALARMs), and the repeating and
// dated events of KV_EVENT.DAT as recurring VEVENTs.
#include <string>

struct Context;

// Writes the calendar to the host path file (through a temporary file and a rename, so that a
// failed export leaves an older file whole). Returns 0 and a summary in *report, or 1 and the
// reason in *report.
int export_calendar(Context& ctx, const std::string& file, std::string* report);
