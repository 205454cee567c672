/*
 * Turns the VEVENTs of a parsed calendar into fixed-column records and merges them into the
 * schedule table. import_calendar sets the date window, loads the table and goes over the events
 * twice: note_replaced_instance collects the starts that changed instances take over, then
 * import_event does the adding. Single events pass through add_days, recurring ones through expand
 * and its callback on_instance. Both paths end in add, which drops past, duplicate and surplus
 * records and counts them by reason. The table is then sorted and saved if it grew, and the
 * counters become the report.
 */
#include "tools/ics/ics_import.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "data/dates.h"
#include "data/schedule_files.h"
#include "features/context.h"
#include "features/scheduler/day_window.h"
#include "tools/ics/ics_calendar.h"
#include "tools/ics/ics_text.h"

namespace {

// 32 MiB, or 33,554,432 bytes; a file of exactly this size is still accepted.
constexpr std::size_t kMaxFileBytes = 32u << 20;
// A record made here has at most 59 bytes: 17 for date, time and blanks, as in "2024/05/01 10:30
// ", and these 42 for the text with its alarm marks.
constexpr std::size_t kTextBytes = 42;
// Includes the first day.
constexpr int kMaxEventDays = 31;

// One start of an event, in the host's local time.
struct Occurrence {
  int year = 0, month = 0, day = 0;
  bool timed = false;
  int hour = 0, minute = 0;
};

Occurrence occurrence_of(const std::tm& t, bool timed) {
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, timed, t.tm_hour, t.tm_min};
}

// A start from the library: an all-day date and a floating time as written, a time in a zone
// (or UTC) converted to the host's local time.
Occurrence occurrence_of(icaltimetype t) {
  if (t.is_date || t.zone == nullptr) return {t.year, t.month, t.day, !t.is_date, t.hour, t.minute};
  const time_t when = icaltime_as_timet_with_zone(t, t.zone);
  std::tm local{};
  localtime_r(&when, &local);
  return occurrence_of(local, true);
}

std::string key_of(const Occurrence& o) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d/%02d/%02d", o.year, o.month, o.day);
  return b;
}

// The five stars fill the width of "10:30", so the text still begins at byte 17. parse_time_field
// rejects them, which is how such a record reads as all-day again.
std::string time_of(const Occurrence& o) {
  if (!o.timed) return "*****";
  char b[16];
  std::snprintf(b, sizeof b, "%02d:%02d", o.hour, o.minute);
  return b;
}

// The alarm marks of an event: "**" when an alarm comes before the start, "*" for any other.
std::string alarm_marks(icalcomponent* event) {
  std::string marks;
  for (icalcomponent* a = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); a != nullptr;
       a = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
    icalproperty* p = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
    if (p == nullptr) continue;
    const icaltriggertype trigger = icalproperty_get_trigger(p);
    // A trigger of -PT10M gives "**", while PT0S or PT5M gives "*". A trigger with an absolute
    // time also counts as "*", even if it lies before the start.
    const bool before = icaltime_is_null_time(trigger.time) && icaldurationtype_as_int(trigger.duration) < 0;
    if (before) return "**";
    marks = "*";
  }
  return marks;
}

struct Importer {
  Context& ctx;
  std::string cut_key;    // records dated before it are past
  std::size_t cut_bytes;  // 10 (by day) or 7 (by month)
  icaltimetype window_start, window_end;
  // Whole records, both those loaded from the schedule and those added in this run, so that
  // repeats within the calendar file are caught too.
  std::set<std::string> present;
  // The starts (UTC seconds) that an instance of its own replaces, by UID.
  std::map<std::string, std::set<time_t>> replaced_instances;
  int added = 0, events = 0, replaced_chars = 0, shortened = 0, neutralised = 0;
  std::map<std::string, int> skipped;
  bool was_shortened = false, was_neutralised = false;  // of the record being added

  // The record for one start of an event: its own exported record when it still agrees with
  // the event, else one made from the summary and the alarms.
  std::string record_for(icalcomponent* event, const Occurrence& o, const std::string& summary_sjis) {
    const std::string key = key_of(o), time = time_of(o);
    // The exported line is reused only if it converts without loss and its date, time and
    // displayed text still match the event. An event moved or renamed in another program, or a
    // further start of the same event, falls through to a newly made record.
    if (const char* x = x_property(event, kRecordProperty)) {
      int bad = 0;
      const std::string r = sjis_from_utf8_visible(x, &bad);
      int hour = 0, minute = 0;
      const bool timed = r.size() >= 17 && parse_time_field(r.substr(11, 5), &hour, &minute);
      char display[43] = "";
      if (r.size() >= 17) split_item_text(ctx, r.c_str() + 17, display);
      if (bad == 0 && r.size() >= 17 && r.size() <= 59 && r.compare(0, 10, key) == 0 && timed == o.timed &&
          (!timed || (hour == o.hour && minute == o.minute)) && summary_sjis == display)
        return r;
    }
    std::string marks = o.timed ? alarm_marks(event) : std::string();
    // Room for the marks is set aside before the cut, so a long text loses its end and not its
    // alarm: with "**" there are 40 bytes left for the summary.
    std::string text = cut_sjis(summary_sjis, kTextBytes - marks.size());
    was_shortened = text.size() < summary_sjis.size();
    return key + " " + time + " " + text + marks;
  }

  // A text that begins with "[" would start a menu program at its time.
  std::string made_safe(std::string record) {
    if (record.size() > 17 && record[17] == '[') {
      record.insert(17, " ");
      // The added blank can bring a full record to 60 bytes, so it is cut to 59 again; the last
      // character goes, with both its bytes if it is a double-byte one.
      record = cut_sjis(record, 59);
      was_neutralised = true;
    }
    return record;
  }

  void add(icalcomponent* event, const Occurrence& o, const std::string& summary_sjis) {
    // Comes before the record is built, because a year of more than four digits would also shift
    // the fixed columns.
    if (day_number(o.year, o.month, o.day) == kInvalidDayNumber) {
      ++skipped["dated outside 1940-2110"];
      return;
    }
    // record_for and made_safe set these flags; they reach the totals only if the record is really
    // added.
    was_shortened = was_neutralised = false;
    std::string record = made_safe(record_for(event, o, summary_sjis));
    // Comparing text works because the date is zero-padded and runs from year to day. If today is
    // 2024/05/20, a record of 2024/05/01 is past with 10 bytes compared, but not with 7, where
    // both sides read "2024/05".
    const bool past = record.compare(0, cut_bytes, cut_key, 0, cut_bytes) < 0;
    // An item carried forward stays in today's list: the save dates it today.
    if (past && record.size() > 17 && record[17] == '@')
      record.replace(0, 10, cut_key);
    else if (past) {
      ++skipped["in the past (before the archive cut)"];
      return;
    }
    // Tested after the blank and the new date have been applied, since the final form of the
    // record decides whether it is a duplicate.
    if (present.count(record) != 0) {
      ++skipped["already in the schedule"];
      return;
    }
    ScheduleTable& table = ctx.schedule.table;
    if (table.count() >= kScheduleTableSize) {
      ++skipped["the schedule is full (1500 records)"];
      return;
    }
    ScheduleRecord r;
    r.assign(record.c_str());
    // Appended out of order; import_calendar sorts the table before the save.
    table.lines.push_back(r);
    present.insert(record);
    ++added;
    shortened += was_shortened ? 1 : 0;
    neutralised += was_neutralised ? 1 : 0;
  }

  // An event with a RECURRENCE-ID takes the place of one start in the series with the same UID.
  // That start is kept in UTC seconds, the form in which on_instance receives its starts.
  void note_replaced_instance(icalcomponent* event) {
    icaltimetype rid = icalcomponent_get_recurrenceid(event);
    // The library leaves the zone of a RECURRENCE-ID to its caller.
    icalproperty* p = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
    icalparameter* tzid = p != nullptr ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
    if (rid.zone == nullptr && tzid != nullptr && !rid.is_date) {
      const char* name = icalparameter_get_tzid(tzid);
      icalcomponent* calendar = icalcomponent_get_parent(event);
      // A zone defined in the calendar itself goes before a built-in one of the same name, since
      // its rules may differ.
      icaltimezone* zone = calendar != nullptr ? icalcomponent_get_timezone(calendar, name) : nullptr;
      rid.zone = zone != nullptr ? zone : icaltimezone_get_builtin_timezone(name);
    }
    const char* uid = icalcomponent_get_uid(event);
    if (icaltime_is_null_time(rid) || uid == nullptr) return;
    // Without a zone the time is counted as UTC, just as the expansion counts floating times and
    // all-day dates, so that the two values meet.
    replaced_instances[uid].insert(
        icaltime_as_timet_with_zone(rid, rid.zone != nullptr ? rid.zone : icaltimezone_get_utc_timezone()));
  }

  // What on_instance needs, passed through the library's untyped pointer. The pointers are
  // borrowed and have to last only for the one call in expand; replaced is null when the series
  // has no changed instances.
  struct Expansion {
    Importer* importer;
    icalcomponent* event;
    const std::set<time_t>* replaced;
    bool date, floating;
    std::string summary;
  };

  static void on_instance(icalcomponent*, icaltime_span* span, void* data) {
    auto* x = static_cast<Expansion*>(data);
    // The changed instance is an event of its own and is added through add_days, so the original
    // start must not appear as well.
    if (x->replaced != nullptr && x->replaced->count(span->start) != 0) return;
    std::tm t{};
    // The library counts all-day dates and floating times as UTC.
    if (x->date || x->floating)
      gmtime_r(&span->start, &t);
    else
      localtime_r(&span->start, &t);
    x->importer->add(x->event, occurrence_of(t, !x->date), x->summary);
  }

  void import_event(icalcomponent* event) {
    ++events;
    if (x_property(event, kEventProperty) != nullptr) {
      ++skipped["a repeating event of the event file (it stays there)"];
      return;
    }
    // If the cancelled event is one instance of a series, its start has already been noted as
    // replaced, so it drops out of the series too.
    if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED) {
      ++skipped["cancelled"];
      return;
    }
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start)) {
      ++skipped["no start date"];
      return;
    }
    const char* summary = icalcomponent_get_summary(event);
    if (summary == nullptr || summary[0] == '\0') {
      ++skipped["no summary"];
      return;
    }
    int replaced = 0;
    const std::string text = sjis_from_utf8_visible(summary, &replaced);
    const int added_before = added;
    const bool recurring = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) != nullptr ||
                           icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) != nullptr;
    // A changed instance stands for a single start, even if it carries a rule.
    if (!recurring || !icaltime_is_null_time(icalcomponent_get_recurrenceid(event))) {
      add_days(event, start, text);
    } else {
      expand(event, start, text);
    }
    // Counted once per event and only if it added something: two replaced characters in a series
    // of 50 records count as 2, not 100.
    if (added > added_before) replaced_chars += replaced;
  }

  // A single event; an all-day event over several days (DTEND is the day after its last) on each
  // of them, up to a month.
  void add_days(icalcomponent* event, icaltimetype start, const std::string& text) {
    add(event, occurrence_of(start), text);
    // An event with a time gets a record on its starting day only, even if it runs past midnight.
    if (!start.is_date || icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) == nullptr) return;
    const icaltimetype end = icalcomponent_get_dtend(event);
    icaltimetype day = start;
    // Begins at 1 because the first day is already added. From 1 May with DTEND 4 May, the loop
    // adds 2 and 3 May and stops at the 4th.
    for (int i = 1; i < kMaxEventDays; ++i) {
      icaltime_adjust(&day, 1, 0, 0, 0);
      if (!end.is_date || icaltime_compare_date_only(day, end) >= 0) break;
      add(event, occurrence_of(day), text);
    }
  }

  void expand(icalcomponent* event, icaltimetype start, const std::string& text) {
    // A rule by the second or minute would give up to millions of starts in the year taken.
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
      // One such rule leaves out the whole event, including its first start.
      const icalrecurrencetype_frequency freq = icalproperty_get_rrule(p).freq;
      if (freq == ICAL_SECONDLY_RECURRENCE || freq == ICAL_MINUTELY_RECURRENCE) {
        ++skipped["repeats more often than hourly"];
        return;
      }
    }
    const char* uid = icalcomponent_get_uid(event);
    const auto found = uid != nullptr ? replaced_instances.find(uid) : replaced_instances.end();
    Expansion x{this,
                event,
                found != replaced_instances.end() ? &found->second : nullptr,
                start.is_date != 0,
                start.zone == nullptr && !start.is_date,
                text};
    // The window is a little wider than the period wanted; add makes the exact cut at its lower
    // end, by local date.
    icalcomponent_foreach_recurrence(event, window_start, window_end, on_instance, &x);
  }
};

bool read_whole(const std::string& file, std::string* text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  // The size is checked after reading. An empty file counts as read, and the caller then finds no
  // events in it.
  return text->size() <= kMaxFileBytes;
}

// The parser returns the calendar itself if the file holds one, or a wrapper around several, so
// the walk goes down through nested calendars. The collected pointers belong to the parsed tree
// and end with it.
void collect_events(icalcomponent* c, std::vector<icalcomponent*>* events) {
  if (icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT) {
    events->push_back(c);
    return;
  }
  for (icalcomponent* child = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); child != nullptr;
       child = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
    const icalcomponent_kind kind = icalcomponent_isa(child);
    if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VCALENDAR_COMPONENT) collect_events(child, events);
  }
}

icaltimetype utc_time(time_t t) {
  return icaltime_from_timet_with_zone(t, 0, icaltimezone_get_utc_timezone());
}

}  // namespace

int import_calendar(Context& ctx, const std::string& file, std::string* report) {
  std::string text;
  if (!read_whole(file, &text)) {
    *report = "korvex: cannot read " + file + "\n";
    return 1;
  }
  icalcomponent* root = icalparser_parse_string(text.c_str());
  std::vector<icalcomponent*> events;
  if (root != nullptr) collect_events(root, &events);
  if (events.empty()) {
    if (root != nullptr) icalcomponent_free(root);
    *report = "korvex: " + file + " holds no calendar events\n";
    return 1;
  }

  const DateTime now = clock_now(ctx.machine.clock);
  char key[32];
  std::snprintf(key, sizeof key, "%04d/%02d/%02d", now.year, now.month, now.day);
  ctx.today.today_key = key;
  Importer im{ctx, key, ctx.model.settings.old_schedule_by_day ? 10u : 7u, {}, {}, {}, {}, 0, 0, 0, 0, 0, {}};
  // Repeating events are taken from the archive cut to a year ahead, within the schedule's years.
  std::tm from{};
  from.tm_year = now.year - 1900;
  from.tm_mon = now.month - 1;
  from.tm_mday = ctx.model.settings.old_schedule_by_day ? now.day : 1;
  // Taking today as 2024/05/20 and a cut by month, the window runs from 2024/04/30 00:00 to
  // 2025/05/21 23:59 UTC, slack included.
  const time_t from_s = timegm(&from);
  std::tm until{};
  until.tm_year = std::min(now.year + 1, kLastYear) - 1900;
  until.tm_mon = now.year + 1 > kLastYear ? 11 : now.month - 1;
  // If today is 29 February, the day does not exist a year later, and timegm carries it over to 1
  // March.
  until.tm_mday = now.year + 1 > kLastYear ? 31 : now.day;
  until.tm_hour = 23;
  until.tm_min = 59;
  // A day of slack on both sides: the window is in UTC, the days in the host's local time.
  im.window_start = utc_time(from_s - 86400);
  im.window_end = utc_time(timegm(&until) + 86400);

  ScheduleFileState& schedule = ctx.schedule;
  schedule.table.reset();
  load_schedule_records(ctx);
  for (const ScheduleRecord& r : schedule.table.lines) im.present.insert(r.c_str());
  const int before = schedule.table.count();

  // This pass has to finish before the next one starts, because a changed instance may stand after
  // its series in the file.
  for (icalcomponent* e : events) im.note_replaced_instance(e);
  for (icalcomponent* e : events) im.import_event(e);
  // The records are copies by now, so the tree and the event pointers are no longer needed.
  icalcomponent_free(root);

  bool saved = true;
  if (im.added > 0) {
    // The records are sorted with the rest of each long line they keep.
    ScheduleTable& t = schedule.table;
    std::vector<int> order(static_cast<std::size_t>(t.count()));
    for (int i = 0; i < t.count(); ++i) order[static_cast<std::size_t>(i)] = i;
    // The first 16 bytes are date, blank and time. Stable sorting keeps records of the same minute
    // in their old order, with new ones behind them; "*****" sorts before digits, so all-day items
    // lead their day.
    std::stable_sort(order.begin(), order.end(),
                     [&t](int a, int b) { return std::strncmp(t[a].c_str(), t[b].c_str(), 16) < 0; });
    t.reorder(order);
    saved = save_schedule_records(ctx, schedule.table, schedule.table.count());
  }
  // Released whether or not the save worked.
  schedule.table.release();
  if (!saved) {
    *report = "korvex: the schedule file could not be written; it is unchanged\n";
    return 1;
  }

  std::string r;
  if (im.added > 0)
    r += "added " + counted(im.added, "record", "records") + " to the schedule (" + std::to_string(before) +
         " before) from " + counted(im.events, "event", "events") + " of " + file + "\n";
  else
    r += "nothing added to the schedule from the " + counted(im.events, "event", "events") + " of " + file +
         "\n";
  for (const auto& [reason, count] : im.skipped)
    r += "skipped " + std::to_string(count) + ": " + reason + "\n";
  if (im.replaced_chars > 0)
    r += "replaced " + counted(im.replaced_chars, "character", "characters") +
         " that Shift-JIS cannot hold with 〓\n";
  if (im.shortened > 0) r += "shortened " + counted(im.shortened, "text", "texts") + " to 42 bytes\n";
  if (im.neutralised > 0)
    r += "put a blank before " + counted(im.neutralised, "text", "texts") +
         " beginning with \"[\", so that they cannot start a program\n";
  *report = r;
  return 0;
}
