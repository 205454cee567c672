#include "tools/ics/ics_expand.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "data/dates.h"
#include "tools/ics/ics_calendar.h"

namespace {

constexpr int kMaxEventDays = 31;

Occurrence occurrence_of(const std::tm& t, bool timed) {
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, timed, t.tm_hour, t.tm_min};
}

// A start at seconds in the form of instance_seconds, in the host's local time.
Occurrence occurrence_at(time_t seconds, bool wall, bool timed) {
  std::tm t{};
  if (wall)
    gmtime_r(&seconds, &t);
  else
    localtime_r(&seconds, &t);
  return occurrence_of(t, timed);
}

// A zone for a value: its own (UTC), its property's TZID, else the series' zone.
icaltimezone* zone_for(icaltimetype t, icalproperty* p, icalcomponent* event, icaltimezone* series_zone) {
  if (t.is_date) return nullptr;
  if (t.zone != nullptr) return const_cast<icaltimezone*>(t.zone);
  if (icaltimezone* z = zone_of_property(p, event)) return z;
  return series_zone;
}

std::string date_key(int year, int month, int day) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d/%02d/%02d", year, month, day);
  return b;
}

bool is_finite(icalcomponent* event) {
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
    const icalrecurrencetype r = icalproperty_get_rrule(p);
    if (r.count == 0 && icaltime_is_null_time(r.until)) return false;
  }
  return true;
}

// The original start of an instance as its series writes it: a date, a wall-clock time in the
// series' zone, or a UTC time with "Z".
std::string rid_of(time_t seconds, bool is_date, icaltimezone* zone) {
  std::tm t{};
  if (zone != nullptr && zone != icaltimezone_get_utc_timezone()) {
    int is_daylight = 0;
    icaltimetype utc = icaltime_from_timet_with_zone(seconds, 0, icaltimezone_get_utc_timezone());
    seconds += icaltimezone_get_utc_offset_of_utc_time(zone, &utc, &is_daylight);
  }
  gmtime_r(&seconds, &t);
  char b[64];
  if (is_date)
    std::snprintf(b, sizeof b, "%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  else
    std::snprintf(b, sizeof b, "%04d%02d%02dT%02d%02d%02d%s", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec, zone == icaltimezone_get_utc_timezone() ? "Z" : "");
  return b;
}

}  // namespace

std::string key_of(const Occurrence& o) { return date_key(o.year, o.month, o.day); }

std::string time_of(const Occurrence& o) {
  if (!o.timed) return "*****";
  char b[16];
  std::snprintf(b, sizeof b, "%02d:%02d", o.hour, o.minute);
  return b;
}

time_t instance_seconds(icaltimetype t, icaltimezone* zone) {
  return zone_time_to_utc(t, t.is_date ? nullptr : zone);
}

void Expander::note_override(icalcomponent* event) {
  icalproperty* p = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
  const char* uid = icalcomponent_get_uid(event);
  if (p == nullptr || uid == nullptr) return;
  const icaltimetype rid = icalproperty_get_recurrenceid(p);
  const icaltimetype start = icalcomponent_get_dtstart(event);
  if (icaltime_is_null_time(rid) || icaltime_is_null_time(start)) return;
  Override o;
  o.event = event;
  // A RECURRENCE-ID without a zone of its own is read in the zone of the event's start.
  icaltimezone* start_zone = zone_for(start, icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY),
                                      event, nullptr);
  o.rid = instance_seconds(rid, zone_for(rid, p, event, start_zone));
  o.shift = static_cast<long>(instance_seconds(start, start_zone) - o.rid);
  icalparameter* range = icalproperty_get_first_parameter(p, ICAL_RANGE_PARAMETER);
  o.this_and_future = range != nullptr && icalparameter_get_range(range) == ICAL_RANGE_THISANDFUTURE;
  std::vector<Override>& list = overrides_[uid];
  list.push_back(o);
  std::sort(list.begin(), list.end(), [](const Override& a, const Override& b) { return a.rid < b.rid; });
}

ExpansionNote Expander::expand(icalcomponent* event, const std::function<bool(const Instance&)>& sink) {
  const icaltimetype start = icalcomponent_get_dtstart(event);
  if (icaltime_is_null_time(start)) return ExpansionNote::no_start;
  icalproperty* start_p = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
  icaltimezone* zone = zone_for(start, start_p, event, nullptr);
  const bool recurring = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) != nullptr ||
                         icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) != nullptr;
  icalproperty* rid_p = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
  if (recurring && rid_p == nullptr) return expand_series(event, start, zone, sink);

  // A single event, or one moved instance of a series.
  Instance one;
  one.source = event;
  if (rid_p != nullptr) one.rid = icaltime_as_ical_string(icalproperty_get_recurrenceid(rid_p));
  const bool wall = start.is_date || zone == nullptr;
  one.start = occurrence_at(instance_seconds(start, zone), wall, !start.is_date);
  ++examined_;
  if (!sink(one)) return ExpansionNote::none;
  if (!start.is_date || icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) == nullptr)
    return ExpansionNote::none;
  // DTEND of an all-day event is the day after its last.
  const icaltimetype end = icalcomponent_get_dtend(event);
  icaltimetype day = start;
  for (int i = 1; i < kMaxEventDays; ++i) {
    icaltime_adjust(&day, 1, 0, 0, 0);
    if (!end.is_date || icaltime_compare_date_only(day, end) >= 0) break;
    one.start = occurrence_at(instance_seconds(day, nullptr), true, false);
    ++examined_;
    if (!sink(one)) break;
  }
  return ExpansionNote::none;
}

ExpansionNote Expander::expand_series(icalcomponent* event, icaltimetype start, icaltimezone* zone,
                                      const std::function<bool(const Instance&)>& sink) {
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
    const icalrecurrencetype_frequency freq = icalproperty_get_rrule(p).freq;
    // A rule by the second or minute would give up to millions of starts in the year taken.
    if (freq == ICAL_SECONDLY_RECURRENCE || freq == ICAL_MINUTELY_RECURRENCE) return ExpansionNote::too_frequent;
  }
  const bool wall = start.is_date || zone == nullptr;
  const bool timed = !start.is_date;

  std::set<time_t> excluded;
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
    const icaltimetype t = icalproperty_get_exdate(p);
    excluded.insert(instance_seconds(t, zone_for(t, p, event, zone)));
  }
  const char* uid = icalcomponent_get_uid(event);
  const auto found = uid != nullptr ? overrides_.find(uid) : overrides_.end();
  const std::vector<Override> none;
  const std::vector<Override>& moved = found != overrides_.end() ? found->second : none;

  // The horizon: a finite series whole; an open one from the later of the first day and its
  // start, for a year.
  const bool finite = is_finite(event);
  const Occurrence first = occurrence_at(instance_seconds(start, zone), wall, timed);
  std::string from_key = date_key(from_year_, from_month_, from_day_);
  if (key_of(first) > from_key) from_key = key_of(first);
  const int from_year = std::stoi(from_key.substr(0, 4));
  const std::string until_key = std::to_string(from_year + 1) + from_key.substr(4);
  const std::string last_key = date_key(kLastYear, 12, 31);

  // Returns false to stop the rule being expanded.
  long event_examined = 0;
  ExpansionNote note = ExpansionNote::none;
  bool stopped = false;
  auto take = [&](time_t seconds) -> bool {
    ++examined_;
    if (++event_examined > kEventBudget || examined_ > kTotalBudget) {
      note = ExpansionNote::budget;
      stopped = true;
      return false;
    }
    if (excluded.count(seconds) != 0) return true;
    Instance one;
    one.source = event;
    const Override* future = nullptr;
    for (const Override& o : moved) {
      if (o.rid == seconds) return true;  // the moved instance stands for itself
      if (o.this_and_future && o.rid < seconds) future = &o;
    }
    time_t at = seconds;
    if (future != nullptr) {
      at += future->shift;
      one.source = future->event;
    }
    one.start = occurrence_at(at, wall, timed);
    const std::string key = key_of(one.start);
    if (key > last_key || (!finite && key > until_key)) return false;
    if (!finite && key < from_key) return true;
    one.rid = rid_of(seconds, start.is_date != 0, wall ? nullptr : zone);
    if (!sink(one)) {
      stopped = true;
      return false;
    }
    return true;
  };

  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
       p != nullptr && !stopped; p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
    icalrecurrencetype rule = icalproperty_get_rrule(p);
    // A record holds no seconds: starts that differ only in them give one record, so a rule
    // without a COUNT keeps only its first second (which also keeps the library's iterator fast
    // after a jump).
    if (rule.count == 0 && rule.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX) {
      short first_second = rule.by_second[0];
      for (int i = 1; i < ICAL_BY_SECOND_SIZE && rule.by_second[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        first_second = std::min(first_second, rule.by_second[i]);
      rule.by_second[0] = first_second;
      rule.by_second[1] = ICAL_RECURRENCE_ARRAY_MAX;
    }
    icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
    if (it == nullptr) continue;
    if (!finite && from_key > key_of(first)) {
      // Straight to the day before the horizon (the day in the zone may differ from the host's).
      icaltimetype jump = start;
      jump.year = from_year;
      jump.month = std::stoi(from_key.substr(5, 2));
      jump.day = std::stoi(from_key.substr(8, 2));
      icaltime_adjust(&jump, -1, 0, 0, 0);
      icalrecur_iterator_set_start(it, jump);
    }
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it))
      if (!take(instance_seconds(t, zone))) break;
    icalrecur_iterator_free(it);
  }
  // RDATEs, and DTSTART itself when no rule gives it (RDATE only).
  if (!stopped && icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) == nullptr)
    take(instance_seconds(start, zone));
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p != nullptr && !stopped;
       p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
    const icaldatetimeperiodtype d = icalproperty_get_rdate(p);
    const icaltimetype t = icaltime_is_null_time(d.time) ? d.period.start : d.time;
    if (!icaltime_is_null_time(t)) take(instance_seconds(t, zone_for(t, p, event, zone)));
  }
  return note;
}
