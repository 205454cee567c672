/*
 * Builds the schedule line for one start of an event and gives lines the form in which they are
 * compared. record_for_start prefers the line an export stored in the event while it still agrees
 * with it, and otherwise joins date, time, summary and the marks from alarm_marks. In a line the
 * date fills bytes 0 to 9, the time 11 to 15, and the text begins at byte 17.
 */
#include "tools/ics/ics_records.h"

#include <cstring>

#include "features/context.h"
#include "features/scheduler/day_window.h"
#include "tools/ics/ics_calendar.h"
#include "tools/ics/ics_text.h"

namespace {

constexpr std::size_t kTextBytes = 42;
// 17 bytes of date, time and blanks, plus the 42 of text.
constexpr std::size_t kRecordBytes = 59;

// The value that the library could not read, from its note in the component.
std::string unreadable_value(icalcomponent* alarm) {
  for (icalproperty* p = icalcomponent_get_first_property(alarm, ICAL_XLICERROR_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(alarm, ICAL_XLICERROR_PROPERTY)) {
    const char* text = icalproperty_get_xlicerror(p);
    if (text == nullptr || std::strstr(text, "TRIGGER") == nullptr) continue;
    // The value is what follows the last colon; a note without a colon is given whole.
    const char* colon = std::strrchr(text, ':');
    std::string value = colon != nullptr ? colon + 1 : text;
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    return value;
  }
  return "no trigger";
}

}  // namespace

std::string alarm_marks(icalcomponent* event, std::vector<std::string>* unreadable) {
  std::string marks;
  for (icalcomponent* a = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); a != nullptr;
       a = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
    icalproperty* p = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
    if (p == nullptr) {
      if (unreadable != nullptr) unreadable->push_back(unreadable_value(a));
      continue;
    }
    const icaltriggertype trigger = icalproperty_get_trigger(p);
    // Only a negative duration counts as before: -PT15M gives "**", while PT0S or a trigger with
    // an absolute time gives "*". Once set, "**" is not lowered by a later alarm.
    const bool before = icaltime_is_null_time(trigger.time) && icaldurationtype_as_int(trigger.duration) < 0;
    if (before) marks = "**";
    else if (marks.empty()) marks = "*";
  }
  return marks;
}

EventRecord record_for_start(Context& ctx, icalcomponent* event, const Occurrence& o) {
  EventRecord out;
  const char* summary = icalcomponent_get_summary(event);
  if (summary == nullptr || summary[0] == '\0') {
    out.no_summary = true;
    return out;
  }
  const std::string summary_sjis = sjis_from_utf8_visible(summary, &out.replaced);
  const std::string key = key_of(o), time = time_of(o);
  bool from_export = false;
  if (const char* x = x_property(event, kRecordProperty)) {
    int bad = 0;
    const std::string r = sjis_from_utf8_visible(x, &bad);
    int hour = 0, minute = 0;
    const bool timed = r.size() >= 17 && parse_time_field(r.substr(11, 5), &hour, &minute);
    char display[43] = "";
    if (r.size() >= 17 && r.size() <= kRecordBytes) split_item_text(ctx, r.c_str() + 17, display);
    // An event edited since the export fails one of these tests (date, time or shown text) and
    // gets a record from its summary instead.
    if (bad == 0 && r.size() >= 17 && r.size() <= kRecordBytes && r.compare(0, 10, key) == 0 &&
        timed == o.timed && (!timed || (hour == o.hour && minute == o.minute)) && summary_sjis == display) {
      out.exact = r;
      from_export = true;
    }
  }
  if (!from_export) {
    const std::string marks = o.timed ? alarm_marks(event, nullptr) : std::string();
    // The marks share the 42 bytes, so "**" leaves 40 for the summary.
    const std::string text = cut_sjis(summary_sjis, kTextBytes - marks.size());
    out.shortened = text.size() < summary_sjis.size();
    out.exact = key + " " + time + " " + text + marks;
  }
  out.record = out.exact;
  if (out.record.size() > 17 && out.record[17] == '[') {
    out.record.insert(17, " ");
    // The added blank makes a full 59-byte record 60 long, so it is cut again.
    out.record = cut_sjis(out.record, kRecordBytes);
    out.neutralised = true;
  }
  return out;
}

std::string compared_form(const std::string& record, const std::string& today_key, std::size_t cut_bytes) {
  // With today 2024/05/20 and 10 bytes, an "@" record of 2024/05/18 becomes 2024/05/20 with the
  // rest kept; with 7 bytes the months are equal and it stays.
  if (record.size() > 17 && record[17] == '@' && record.compare(0, cut_bytes, today_key, 0, cut_bytes) < 0)
    return today_key + record.substr(10);
  return record;
}
