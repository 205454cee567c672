/*
 * Writes the schedule as an iCalendar file: each valid dated record becomes a single VEVENT and
 * each repeating line that ever applies a VEVENT with an RRULE. One Exporter takes the records
 * first and the repeating lines after them, gathering UID counts, tallies and the earliest year as
 * it goes. The time zone is added only then, because it is cut to that year, and the finished text
 * goes to disk last. Every event also carries its source line in an X- property. A single record
 * can be turned into an event by the same steps without a calendar.
 */
#include "tools/ics/ics_export.h"

#include <libical/ical.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <vector>

#include "features/context.h"
#include "data/event_lines.h"
#include "data/schedule_files.h"
#include "data/dates.h"
#include "features/scheduler/day_window.h"
#include "host/encoding.h"
#include "tools/ics/ics_calendar.h"
#include "tools/ics/ics_text.h"

namespace {

constexpr char kProductId[] = "-//Korvex//Korvex schedule//EN";

// The result depends on the bytes alone, so a line keeps its UID from one export to the next.
// Changing a constant or the order of the two steps would give every exported item a new UID.
uint64_t fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The state of one export run. It is filled by position from ctx to uid_uses, so the order of
// these fields matters. The calendar may be null as long as only new_event and add_x are used,
// since add_record and add_repeating are what attach events to it.
struct Exporter {
  Context& ctx;
  icalcomponent* calendar;
  icaltimezone* zone;  // the host's zone; null: local times written as UTC
  // How often each UID base has been handed out in this run.
  std::map<std::string, int> uid_uses;
  int records = 0, events = 0, skipped = 0;
  // Starts at the top of the range so that new_event can only lower it.
  int earliest_year = kLastYear;  // of the dates written

  // Equal lines hash alike, so repeats are numbered to keep the UIDs distinct:
  // "record-<hash>@korvex", then "record-<hash>-1@korvex", then "-2". The numbers follow the order
  // in which the lines are added.
  std::string uid_for(const std::string& kind, const std::string& line) {
    char b[64];
    std::snprintf(b, sizeof b, "%s-%016llx", kind.c_str(), static_cast<unsigned long long>(fnv1a(line)));
    std::string uid = b;
    const int n = uid_uses[uid]++;
    if (n > 0) uid += "-" + std::to_string(n);
    return uid + "@korvex";
  }

  // DTSTART of a local date, with a time of day or all-day.
  icalproperty* start_property(int year, int month, int day, bool timed, int hour, int minute) {
    icaltimetype t = icaltime_null_time();
    t.year = year;
    t.month = month;
    t.day = day;
    if (!timed) {
      t.is_date = 1;
      return icalproperty_new_dtstart(t);
    }
    t.hour = hour;
    t.minute = minute;
    if (zone != nullptr) {
      icalproperty* p = icalproperty_new_dtstart(t);
      // The plain location name, such as Europe/Berlin, has to match the TZID that add_time_zone
      // puts on the VTIMEZONE, or readers could not link the two.
      icalproperty_add_parameter(p, icalparameter_new_tzid(icaltimezone_get_location(zone)));
      return p;
    }
    // No zone the library knows: the host's own rules turn local time into UTC.
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // -1 makes mktime work out whether summer time applies; 0 would put summer times an hour off.
    local.tm_isdst = -1;
    const time_t when = std::mktime(&local);
    return icalproperty_new_dtstart(icaltime_from_timet_with_zone(when, 0, icaltimezone_get_utc_timezone()));
  }

  // before_s counts seconds before the start: 300 becomes a trigger of minus five minutes, 0 one
  // at the start itself.
  void add_alarm(icalcomponent* event, const std::string& summary, int before_s) {
    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icalcomponent_add_property(alarm, icalproperty_new_description(summary.c_str()));
    icaltriggertype trigger{};
    // The null time tells the library that the trigger is the relative duration and not an
    // absolute time.
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_from_int(-before_s);
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_component(event, alarm);
  }

  // A VEVENT for an item text (Shift-JIS) at a date; "*" and "**" give its alarms.
  icalcomponent* new_event(const std::string& uid, const std::string& sjis_text, int year, int month, int day,
                           const std::string& time_field) {
    int hour = 0, minute = 0;
    const bool timed = parse_time_field(time_field, &hour, &minute);
    if (year < earliest_year) earliest_year = year;
    char display[43];
    split_item_text(ctx, sjis_text.c_str(), display);
    const std::string summary = sjis_to_utf8(display);
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(
        event, icalproperty_new_dtstamp(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
    icalcomponent_add_property(event, start_property(year, month, day, timed, hour, minute));
    // DTEND is exclusive, so an all-day event ends on the next day. The plain day + 1 may leave
    // the month; icaltime_normalize carries it over, turning 32 December 2026 into 1 January 2027.
    if (!timed) {
      icaltimetype end = icaltime_null_date();
      end.year = year;
      end.month = month;
      end.day = day + 1;
      icalcomponent_add_property(event, icalproperty_new_dtend(icaltime_normalize(end)));
    }
    icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
    const std::size_t n = sjis_text.size();
    const bool early = n >= 2 && sjis_text.compare(n - 2, 2, "**") == 0;
    // Only a timed event gets alarms. With advance_alarm at 300, "**" gives two, 300 seconds
    // before and at the start, while a single "*" gives just the one at the start. An
    // advance_alarm of 0 leaves "**" with one as well.
    if (timed && n >= 1 && sjis_text[n - 1] == '*') {
      const int lead_s = ctx.model.settings.advance_alarm;
      if (early && lead_s > 0) add_alarm(event, summary, lead_s);
      add_alarm(event, summary, 0);
    }
    return event;
  }

  void add_x(icalcomponent* event, const char* name, const std::string& utf8) {
    icalproperty* p = icalproperty_new_x(utf8.c_str());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(event, p);
  }

  // A record has fixed columns: the date in 0-9, the time in 11-15 and the text from 17. A line
  // without a valid date is counted in skipped and not exported.
  void add_record(const std::string& record) {
    int year = 0, month = 0, day = 0;
    // The length test comes first because the indexing and substr(17) below rely on it; a record
    // of exactly 17 bytes has an empty text. sscanf also accepts shorter numbers, so the slash
    // positions are checked separately: "2027/1/5" has "5" at index 7 and is refused. The month is
    // checked before month_length is asked about it.
    if (record.size() < 17 || std::sscanf(record.c_str(), "%4d/%2d/%2d", &year, &month, &day) != 3 ||
        record[4] != '/' || record[7] != '/' || month < 1 || month > 12 || day < 1 ||
        day > month_length(year, month)) {
      ++skipped;
      return;
    }
    icalcomponent* event =
        new_event(uid_for("record", record), record.substr(17), year, month, day, record.substr(11, 5));
    add_x(event, kRecordProperty, sjis_to_utf8(record));
    icalcomponent_add_component(calendar, event);
    ++records;
  }

  // The first day on or after 1 January of year on which the event applies (up to eight years
  // on, for 29 February); false when it never does.
  bool first_occurrence(const EventLine& e, int year, CalendarDate* found) {
    const DayNumber from = day_number(year, 1, 1);
    if (from == kInvalidDayNumber) return false;
    // Leap days can lie eight years apart, as 2096 and 2104 do, hence 8 * 366 days. The search
    // also ends with the last day of kLastYear.
    for (int i = 0; i < 8 * 366 && from + i <= day_number(kLastYear, 12, 31); ++i) {
      const DayNumber n = static_cast<DayNumber>(from + i);
      const CalendarDate d = date_of_day_number(n);
      if (event_applies(e, d.month, d.day, weekday_of(n))) {
        *found = d;
        return true;
      }
    }
    return false;
  }

  // DTSTART counts as the first instance of a series, so it must be a day the rule itself gives.
  // That is why the first matching day from 1 January of this_year is looked up instead of using
  // today's date.
  void add_repeating(const EventLine& e, int this_year) {
    CalendarDate first;
    if (!first_occurrence(e, this_year, &first)) {
      ++skipped;
      return;
    }
    // Indexed by e.weekday, with 0 for Sunday.
    static constexpr const char* kDays[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    std::string rule;
    switch (e.repeat) {
      case EventRepeat::daily:
        rule = "FREQ=DAILY";
        break;
      case EventRepeat::weekly:
        rule = std::string("FREQ=WEEKLY;BYDAY=") + kDays[e.weekday];
        break;
      // Week 2 with weekday 2 gives "BYDAY=2TU", the Tuesday within days 8 to 14.
      case EventRepeat::nth_weekday:
        // Days (n-1)*7+1 .. n*7 of a month hold exactly its n-th such weekday.
        rule = "FREQ=MONTHLY;BYDAY=" + std::to_string(e.week) + kDays[e.weekday];
        break;
      // For day 31 an RRULE passes over the shorter months; it does not move to their last day.
      case EventRepeat::monthly:
        rule = "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(e.day);
        break;
      case EventRepeat::even_months:
        rule = "FREQ=MONTHLY;BYMONTH=2,4,6,8,10,12;BYMONTHDAY=" + std::to_string(e.day);
        break;
      case EventRepeat::odd_months:
        rule = "FREQ=MONTHLY;BYMONTH=1,3,5,7,9,11;BYMONTHDAY=" + std::to_string(e.day);
        break;
      case EventRepeat::yearly:
        rule = "FREQ=YEARLY;BYMONTH=" + std::to_string(e.month) + ";BYMONTHDAY=" + std::to_string(e.day);
        break;
    }
    // A "$" line's event text goes out as an all-day event of its own.
    icalcomponent* event =
        new_event(uid_for("event", e.line), e.text, first.year, first.month, first.day, e.time);
    icalcomponent_add_property(event, icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
    add_x(event, kEventProperty, sjis_to_utf8(e.line));
    icalcomponent_add_component(calendar, event);
    ++events;
  }
};

// The host's zone as a VTIMEZONE under its plain name (the library's own TZIDs carry a prefix
// that other readers do not know), cut to the years the calendar uses, before the events.
void add_time_zone(icalcomponent* calendar, icaltimezone* zone, int earliest_year) {
  // A zone already present under this name is kept, so the calendar never gets a second definition
  // from here.
  for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); c != nullptr;
       c = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
    icalproperty* tzid = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
    if (tzid != nullptr && std::strcmp(icalproperty_get_tzid(tzid), icaltimezone_get_location(zone)) == 0) return;
  }
  // The component belongs to the library's shared zone, so the changes below are made on a clone.
  icalcomponent* vtimezone = icalcomponent_new_clone(icaltimezone_get_component(zone));
  // Asks for the first TZID again after each removal, since the iterator cannot be relied on
  // across it. Removing only detaches the property, so it is freed separately.
  while (icalproperty* tzid = icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY)) {
    icalcomponent_remove_property(vtimezone, tzid);
    icalproperty_free(tzid);
  }
  icalcomponent_add_property(vtimezone, icalproperty_new_tzid(icaltimezone_get_location(zone)));
  icaltimetype from = icaltime_null_time();
  // One year of margin before the earliest date. The null end passed to the truncation leaves the
  // later years uncut, which the open-ended repeating events need.
  from.year = earliest_year - 1;
  from.month = 1;
  from.day = 1;
  from.zone = icaltimezone_get_utc_timezone();
  icaltimezone_truncate_vtimezone(vtimezone, from, icaltime_null_time(), 0);
  // The library appends new components, so the existing ones are taken off and put back after the
  // zone. They are listed first because removing them during the walk would disturb the iterator;
  // removal does not free them.
  std::vector<icalcomponent*> events;
  for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c != nullptr;
       c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT))
    events.push_back(c);
  for (icalcomponent* c : events) icalcomponent_remove_component(calendar, c);
  icalcomponent_add_component(calendar, vtimezone);
  for (icalcomponent* c : events) icalcomponent_add_component(calendar, c);
}

}  // namespace

// Applies the same checks as add_record but returns null for a bad record. The caller supplies the
// UID and owns the event. A timed event may name the host's zone, which add_host_time_zone then
// has to define in the calendar that receives it.
icalcomponent* event_for_record(Context& ctx, const std::string& record, const std::string& uid) {
  int year = 0, month = 0, day = 0;
  if (record.size() < 17 || std::sscanf(record.c_str(), "%4d/%2d/%2d", &year, &month, &day) != 3 ||
      record[4] != '/' || record[7] != '/' || month < 1 || month > 12 || day < 1 ||
      day > month_length(year, month))
    return nullptr;
  Exporter x{ctx, nullptr, host_zone(), {}};
  icalcomponent* event = x.new_event(uid, record.substr(17), year, month, day, record.substr(11, 5));
  x.add_x(event, kRecordProperty, sjis_to_utf8(record));
  return event;
}

// Does nothing when host_zone gives null, as start_property then writes times in UTC and no TZID
// needs defining.
void add_host_time_zone(icalcomponent* calendar, int earliest_year) {
  if (icaltimezone* zone = host_zone()) add_time_zone(calendar, zone, earliest_year);
}

// Returns 0 on success and 1 on failure; *report is set either way.
int export_calendar(Context& ctx, const std::string& file, std::string* report) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::absolute(file, error);
  // Where no drive reaches the data directory, its DOS form is empty.
  const std::filesystem::path data_dir = std::filesystem::weakly_canonical(
      ctx.process.data_directory.empty()
          ? ctx.process.data_host_directory
          : dos_to_host_path(ctx.machine.dos, ctx.process.data_directory.c_str()),
      error);
  // Both directories are resolved through symbolic links before they are compared, so another path
  // to the data directory is recognised too. The test precedes all reading and writing.
  if (std::filesystem::weakly_canonical(target.parent_path(), error) == data_dir &&
      is_own_data_file_name(ctx, target.filename().string().c_str())) {
    *report = "korvex: " + file + " is one of the program's own data files\n";
    return 1;
  }

  icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
  icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar, icalproperty_new_prodid(kProductId));
  Exporter x{ctx, calendar, host_zone(), {}};

  ctx.schedule.table.reset();
  load_schedule_records(ctx);
  for (const ScheduleRecord& r : ctx.schedule.table.lines) x.add_record(r.c_str());
  ctx.schedule.table.release();
  const int this_year = clock_now(ctx.machine.clock).year;
  for (const EventLine& e : read_event_lines(ctx)) x.add_repeating(e, this_year);
  // Has to follow both loops, because earliest_year is final only after the last event.
  if (x.zone != nullptr) add_time_zone(calendar, x.zone, x.earliest_year);

  // The _r form hands over a buffer of its own, which is released with free below.
  char* text = icalcomponent_as_ical_string_r(calendar);
  // A file is replaced whole through a temporary beside it. A target that is there and is no
  // regular file (a device such as /dev/stdout or /dev/full, a FIFO) is written in place:
  // renaming over it would put a file where the device was.
  struct stat st {};
  // A directory is not written in place either: it takes the temporary route, where the rename
  // fails and is reported.
  const bool in_place = stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
  const std::string temp = target.string() + ".tmp";
  const std::string written = in_place ? target.string() : temp;
  std::FILE* out = std::fopen(written.c_str(), "wb");
  bool ok = out != nullptr;
  // errno is saved right after each failing call, before the clean-up calls can overwrite it.
  int why = ok ? 0 : errno;
  if (ok) {
    const std::size_t n = std::strlen(text);
    ok = std::fwrite(text, 1, n, out) == n;
    if (!ok) why = errno;
    // Buffered output may reach the disk only here, so a full disk can first show up at fclose.
    // The ok test keeps the reason of an earlier fwrite failure.
    if (std::fclose(out) != 0 && ok) {
      ok = false;
      why = errno;
    }
    // The rename comes only after a complete write and close, so a failed export leaves an
    // existing target as it was.
    if (ok && !in_place && std::rename(temp.c_str(), target.c_str()) != 0) {
      ok = false;
      why = errno;
    }
    if (!ok && !in_place) std::remove(temp.c_str());
  }
  free(text);
  icalcomponent_free(calendar);
  // why may still be 0 if the failing call set no errno; EIO then supplies the message.
  if (!ok) {
    *report = "korvex: cannot write " + file + ": " + std::strerror(why != 0 ? why : EIO) + "\n";
    return 1;
  }
  *report = "exported " + counted(x.records, "schedule record", "schedule records") + " and " +
            counted(x.events, "repeating event", "repeating events") + " to " + file;
  if (x.skipped > 0) *report += " (" + counted(x.skipped, "line", "lines") + " skipped: no valid date)";
  *report += "\n";
  return 0;
}
