/*
 * Reads an iCalendar file whole, parses it and turns the starts of its events into lines of the
 * schedule table, which is saved at most once, at the end. The schedule is loaded first and its
 * records are put into a set in compared form; an Importer then takes the events in turn, and its
 * expander hands their starts to add, which appends a record or notes why not. Overrides have to
 * be noted before the first event is expanded, and the parsed tree must outlive the last
 * expansion, because the events are pointers into it.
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
#include "tools/ics/ics_calendar.h"
#include "tools/ics/ics_expand.h"
#include "tools/ics/ics_records.h"
#include "tools/ics/ics_text.h"

namespace {

// 32 MiB, or 33554432 bytes; a file of exactly that size still passes.
constexpr std::size_t kMaxFileBytes = 32u << 20;

// These texts are both the wording of the report and the keys under which skips are counted.
constexpr char kPast[] = "in the past (before the archive cut)";
constexpr char kPresent[] = "already in the schedule";
constexpr char kFull[] = "the schedule is full (1500 records)";
constexpr char kOutside[] = "dated outside 1940-2110";

// How an event is named in the report: its summary and first start.
std::string event_name(icalcomponent* event) {
  const char* summary = icalcomponent_get_summary(event);
  std::string name = "\"" + std::string(summary != nullptr ? summary : "") + "\"";
  const icaltimetype start = icalcomponent_get_dtstart(event);
  // An event without a usable start is named by its UID instead; with neither, the quoted summary
  // stands alone.
  if (!icaltime_is_null_time(start)) {
    char b[32];
    std::snprintf(b, sizeof b, " (%04d-%02d-%02d)", start.year, start.month, start.day);
    name += b;
  } else if (const char* uid = icalcomponent_get_uid(event)) {
    name += std::string(" (UID ") + uid + ")";
  }
  return name;
}

// State of one import run. import_calendar fills it by position in a braced list, so a member
// added or moved here needs the same change there.
struct Importer {
  Context& ctx;
  std::string cut_key;    // records dated before it are past
  // The length of the "YYYY/MM/DD" prefix that is compared: with 10 yesterday is past, with 7
  // every day of the current month still counts.
  std::size_t cut_bytes;  // 10 (by day) or 7 (by month)
  Expander expander;
  // Also receives each record added in this run, so that the same start given twice by the file
  // yields one record.
  std::set<std::string> present;  // in the compared form
  int added = 0, events = 0, replaced_chars = 0, shortened = 0, neutralised = 0;
  std::map<std::string, int> skipped;
  std::vector<std::string> not_added;  // each event that gave no record, with its reasons
  std::vector<std::string> alarms_dropped;
  // As a set it names a reason once per event, however many starts met it; skipped counts them
  // all.
  std::set<std::string> event_reasons;  // of the event being imported
  int event_replaced = 0;

  void skip(const std::string& reason) {
    ++skipped[reason];
    event_reasons.insert(reason);
  }

  // Returns false when the schedule is full, which ends every expansion.
  bool add(const Instance& instance) {
    const Occurrence& o = instance.start;
    if (day_number(o.year, o.month, o.day) == kInvalidDayNumber) {
      skip(kOutside);
      return true;
    }
    EventRecord r = record_for_start(ctx, instance.source, o);
    if (r.no_summary) {
      skip("no summary");
      return true;
    }
    // The date is zero-padded, so text order is date order. With today 2024/05/20 and 7 bytes,
    // "2024/04" is past but 2024/05/01 is not.
    const bool past = r.record.compare(0, cut_bytes, cut_key, 0, cut_bytes) < 0;
    std::string record = compared_form(r.record, cut_key, cut_bytes);
    // An old "@" record comes back from compared_form dated today, so it differs here and goes on
    // to be added; only a record left unchanged is really over.
    if (past && record == r.record) {
      skip(kPast);
      return true;
    }
    // The schedule holds the event already when it holds either form of its record.
    if (present.count(record) != 0 || present.count(compared_form(r.exact, cut_key, cut_bytes)) != 0) {
      skip(kPresent);
      return true;
    }
    ScheduleTable& table = ctx.schedule.table;
    // Tested after the duplicates, so that a start already present does not end the expansion when
    // the table has just filled up.
    if (table.count() >= kScheduleTableSize) {
      skip(kFull);
      return false;
    }
    ScheduleRecord line;
    line.assign(record.c_str());
    table.lines.push_back(line);
    present.insert(record);
    ++added;
    // The instances of a series usually repeat one text, so the largest count of the event is kept
    // rather than the sum.
    event_replaced = std::max(event_replaced, r.replaced);
    shortened += r.shortened ? 1 : 0;
    neutralised += r.neutralised ? 1 : 0;
    return true;
  }

  void import_event(icalcomponent* event) {
    ++events;
    event_reasons.clear();
    event_replaced = 0;
    const int added_before = added;
    if (x_property(event, kEventProperty) != nullptr) {
      // Counted directly instead of through skip, and left at once: such an event gets no line of
      // its own in the report.
      ++skipped["a repeating event of the event file (it stays there)"];
      return;
    }
    if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED) {
      skip("cancelled");
    } else if (ctx.schedule.table.count() >= kScheduleTableSize) {
      // With no room left the event is not expanded at all, so even starts the schedule already
      // holds are reported under this reason.
      skip(kFull);
    } else {
      switch (expander.expand(event, [this](const Instance& i) { return add(i); })) {
        case ExpansionNote::no_start:
          skip("no start date");
          break;
        case ExpansionNote::too_frequent:
          skip("repeats more often than hourly");
          break;
        case ExpansionNote::budget:
          skip("too many instances to look at (stopped after " + std::to_string(Expander::kEventBudget) + ")");
          break;
        default:
          break;
      }
    }
    // The marks themselves are worked out in record_for_start; this call only collects bad
    // triggers, once per event instead of once per start.
    std::vector<std::string> unreadable;
    alarm_marks(event, &unreadable);
    for (const std::string& value : unreadable)
      alarms_dropped.push_back(event_name(event) + ": trigger " + value);
    if (added > added_before) {
      replaced_chars += event_replaced;
      return;
    }
    std::string reasons;
    for (const std::string& reason : event_reasons) reasons += (reasons.empty() ? "" : "; ") + reason;
    // No record and no reason means that add was never given a start to judge.
    if (reasons.empty()) reasons = "no start within the horizon";
    not_added.push_back(event_name(event) + ": " + reasons);
  }
};

// False for a file that cannot be opened and for one over the limit. An empty file succeeds and is
// turned down later for having no events.
bool read_whole(const std::string& file, std::string* text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return text->size() <= kMaxFileBytes;
}

// Goes down through nested calendars, since a file with several VCALENDARs parses to one root
// around them. The pointers collected still belong to the tree.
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
  // A text that does not parse and a calendar without events both end here, before the schedule is
  // touched.
  if (events.empty()) {
    if (root != nullptr) icalcomponent_free(root);
    *report = "korvex: " + file + " holds no calendar events\n";
    return 1;
  }

  // One reading of the clock gives the archive cut, the new date of old "@" records and the start
  // of the expansion, so they agree even around midnight.
  const DateTime now = clock_now(ctx.machine.clock);
  char key[32];
  std::snprintf(key, sizeof key, "%04d/%02d/%02d", now.year, now.month, now.day);
  ctx.today.today_key = key;
  // On 2024/05/20 expansion starts at 20 May when archiving by day and at 1 May when archiving by
  // month, in step with the 10 or 7 bytes compared.
  const bool by_day = ctx.model.settings.old_schedule_by_day;
  // Open series run from the archive cut (or their start) for a year.
  Importer im{ctx, key, by_day ? 10u : 7u, Expander(now.year, now.month, by_day ? now.day : 1), {}, 0, 0, 0,
              0,   0,   {},  {},         {}, {}};

  ScheduleFileState& schedule = ctx.schedule;
  schedule.table.reset();
  load_schedule_records(ctx);
  // The loaded records need the same form as the new ones, or an old "@" record would not match
  // its import.
  for (const ScheduleRecord& r : schedule.table.lines) im.present.insert(compared_form(r.c_str(), key, im.cut_bytes));
  const int before = schedule.table.count();

  // An override can stand before or after its series in the file, hence two passes.
  for (icalcomponent* e : events) im.expander.note_override(e);
  for (icalcomponent* e : events) im.import_event(e);
  // The report lines hold copies of the names, so nothing below needs the tree.
  icalcomponent_free(root);

  bool saved = true;
  if (im.added > 0) {
    // The records are sorted with the rest of each long line they keep.
    ScheduleTable& t = schedule.table;
    std::vector<int> order(static_cast<std::size_t>(t.count()));
    for (int i = 0; i < t.count(); ++i) order[static_cast<std::size_t>(i)] = i;
    // The first 16 bytes are date, blank and time. Being stable, the sort keeps records of the
    // same minute in order, the added ones after those already there.
    std::stable_sort(order.begin(), order.end(),
                     [&t](int a, int b) { return std::strncmp(t[a].c_str(), t[b].c_str(), 16) < 0; });
    t.reorder(order);
    saved = save_schedule_records(ctx, schedule.table, schedule.table.count());
  }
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
  // A count may be of single starts or of whole events, depending on where the reason arose.
  for (const auto& [reason, count] : im.skipped)
    r += "skipped " + std::to_string(count) + ": " + reason + "\n";
  for (const std::string& line : im.not_added) r += "no record from " + line + "\n";
  for (const std::string& line : im.alarms_dropped) r += "alarm left out, its trigger cannot be read: " + line + "\n";
  if (im.replaced_chars > 0)
    r += "replaced " + counted(im.replaced_chars, "character", "characters") +
         " that Shift-JIS cannot hold with 〓\n";
  if (im.shortened > 0) r += "shortened " + counted(im.shortened, "text", "texts") + " to 42 bytes\n";
  if (im.neutralised > 0)
    r += "put a blank before " + counted(im.neutralised, "text", "texts") +
         " beginning with \"[\", so that they cannot start a program\n";
  r += "looked at " + counted(static_cast<int>(im.expander.examined()), "start", "starts") + "\n";
  *report = r;
  return 0;
}
