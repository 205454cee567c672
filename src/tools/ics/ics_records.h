#pragma once
// Schedule records from calendar events, shared by the import and the sync: the record for one
// start of an event, its alarm marks, and the form in which a record is compared with the
// schedule's.
#include <libical/ical.h>

#include <string>
#include <vector>

#include "tools/ics/ics_expand.h"

struct Context;

// The record for a start of an event, in the two forms a caller needs.
struct EventRecord {
  // As it is added: a text beginning with "[" gets a blank before it, so that a text from
  // elsewhere can never start one of the menu's programs.
  std::string record;
  // As the event says it: the exported record (X-KORVEX-RECORD) when it still agrees with the
  // event, else the record made from the summary. A schedule that holds this one already holds
  // the event.
  std::string exact;
  bool shortened = false;    // the summary was cut to fit
  bool neutralised = false;  // record differs from exact by the blank before "["
  int replaced = 0;          // characters Shift-JIS cannot hold
  bool no_summary = false;   // the event has no text: no record
};

EventRecord record_for_start(Context& ctx, icalcomponent* event, const Occurrence& o);

// The alarm marks of an event: "**" when an alarm comes before the start, "*" for any other.
// Each alarm whose trigger the library could not read is left out and its text appended to
// unreadable.
std::string alarm_marks(icalcomponent* event, std::vector<std::string>* unreadable);

// A record as it is compared: an "@" item older than the archive cut dated today, as the next
// save of the schedule dates it.
std::string compared_form(const std::string& record, const std::string& today_key, std::size_t cut_bytes);
