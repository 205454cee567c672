#pragma once
// The schedule of a few days as plain text lines, for use outside the menu (shell prompts,
// login messages, scripts): holidays, today's event text and the items of the day lists.
#include <string>
#include <vector>

#include "data/dates.h"

struct Context;

constexpr int kAgendaMaxDays = 366;

// The lines of days consecutive days from first (a date of 1940..2110; the days stop at the
// end of 2110), in Shift-JIS, without line feeds. Each line is "YYYY/MM/DD HH:MM text": the
// time is five blanks for an item without one. Per day: the national holiday (HOLIDAY on) or a
// user holiday line without a colour, then the "$" event text, then the items the schedule
// panels show, in time order (those without a time first, then the timed ones by time) (today's list for the first day, the following-day list for the others, so
// that items carried forward appear once; hidden items and alarm and colour marks left out).
// Reads the schedule and event files through load_day_lists and writes nothing; it leaves the
// day lists of ctx filled for the last day.
std::vector<std::string> agenda_lines(Context& ctx, CalendarDate first, int days);
