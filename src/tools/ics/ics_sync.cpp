#include "tools/ics/ics_sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "data/configuration.h"
#include "data/dates.h"
#include "data/schedule_files.h"
#include "features/context.h"
#include "host/encoding.h"
#include "tools/ics/ics_calendar.h"
#include "tools/ics/ics_expand.h"
#include "tools/ics/ics_export.h"
#include "tools/ics/ics_records.h"
#include "tools/ics/ics_sync_state.h"
#include "tools/ics/ics_text.h"
#include "tools/ics/ics_vdir.h"

namespace {

constexpr char kStateFile[] = "KV_SYNC.DAT";
constexpr char kLockFile[] = "KV_SYNC.LCK";
constexpr char kProductId[] = "-//Korvex//Korvex schedule//EN";
constexpr std::size_t kMaxItemBytes = 4u << 20;

uint64_t fnv1a(const std::string& text, uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The fingerprint of what an item says about its events: their times, rules, exceptions, texts
// and alarms as the library writes them, in an order of their own, so that a server or a sync
// engine that writes the same item again in another form (line folding, the order of the
// properties, a new DTSTAMP) does not count as a change.
uint64_t fingerprint_of(icalcomponent* root) {
  static constexpr icalproperty_kind kKinds[] = {
      ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY,  ICAL_DURATION_PROPERTY,     ICAL_RRULE_PROPERTY,
      ICAL_RDATE_PROPERTY,   ICAL_EXDATE_PROPERTY, ICAL_RECURRENCEID_PROPERTY, ICAL_SUMMARY_PROPERTY,
      ICAL_STATUS_PROPERTY,
  };
  std::vector<std::string> events;
  for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e != nullptr;
       e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
    std::vector<std::string> parts;
    for (icalproperty_kind kind : kKinds)
      for (icalproperty* p = icalcomponent_get_first_property(e, kind); p != nullptr;
           p = icalcomponent_get_next_property(e, kind)) {
        char* text = icalproperty_as_ical_string_r(p);
        parts.emplace_back(text);
        free(text);
      }
    if (const char* x = x_property(e, kRecordProperty)) parts.push_back(std::string("X-KORVEX-RECORD:") + x);
    for (icalcomponent* a = icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT); a != nullptr;
         a = icalcomponent_get_next_component(e, ICAL_VALARM_COMPONENT))
      if (icalproperty* t = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY)) {
        char* text = icalproperty_as_ical_string_r(t);
        parts.push_back(std::string("ALARM ") + text);
        free(text);
      }
    std::sort(parts.begin(), parts.end());
    std::string joined;
    for (const std::string& p : parts) joined += p + "\n";
    events.push_back(joined);
  }
  std::sort(events.begin(), events.end());
  uint64_t h = 1469598103934665603ull;
  for (const std::string& e : events) h = fnv1a(e + "\x1e", h);
  return h;
}

std::string new_uid() {
  unsigned char bytes[12] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const uint64_t t = static_cast<uint64_t>(time(nullptr)) ^ (static_cast<uint64_t>(getpid()) << 32);
    std::memcpy(bytes, &t, sizeof t);
  }
  std::string uid = "korvex-";
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    uid += b;
  }
  return uid + "@korvex";
}

std::string text_of(icalcomponent* calendar) {
  char* text = icalcomponent_as_ical_string_r(calendar);
  std::string out = text != nullptr ? text : "";
  free(text);
  return out;
}

icalcomponent* new_calendar() {
  icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
  icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar, icalproperty_new_prodid(kProductId));
  return calendar;
}

int year_of(const std::string& record) { return record.size() >= 4 ? std::atoi(record.substr(0, 4).c_str()) : 0; }

// One item of the vdir as read at the start of the run.
struct Item {
  std::string file, text, uid;
  icalcomponent* root = nullptr;
  uint64_t fingerprint = 0;
};

// A record the item gives now.
struct Derived {
  std::string rid;
  EventRecord made;
};

// A change to the vdir, carried out at the end of the run.
struct Write {
  enum class Kind : uint8_t { create, replace, remove } kind = Kind::create;
  std::string file, before, after;  // before: the item's text as read (replace, remove)
  std::string uid;
  bool has_state = false;  // the state after the write (else the item leaves the state)
  SyncedItem state;
  bool has_old = false;  // the state kept when the write cannot be made
  SyncedItem old;
};

struct Syncer {
  Syncer(Context& c, std::string d, std::string key) : ctx(c), dir(std::move(d)), cut_key(std::move(key)) {}
  Context& ctx;
  std::string dir, cut_key;
  std::size_t cut_bytes = 10;
  int from_year = 0, from_month = 0, from_day = 0;

  // The schedule: its records, which of them are claimed by an item, which are removed, and
  // the records added.
  std::vector<std::string> records;
  std::vector<bool> claimed, removed;
  std::multimap<std::string, int> by_form;  // compared form -> index
  std::vector<std::string> added;
  bool schedule_changed = false;

  SyncState old_state, new_state;
  std::map<std::string, Item> items;       // by UID
  std::set<std::string> blocked_files, blocked_uids;
  std::vector<Write> writes;

  int records_added = 0, records_removed = 0, items_created = 0, items_changed = 0, items_removed = 0;
  int not_taken = 0;
  std::vector<std::string> notes;

  std::string form(const std::string& record) const { return compared_form(record, cut_key, cut_bytes); }

  bool is_past(const std::string& record) const {
    return record.compare(0, cut_bytes, cut_key, 0, cut_bytes) < 0 && !(record.size() > 17 && record[17] == '@');
  }

  // Claims an unclaimed schedule record of that form; its index, or -1.
  int claim(const std::string& record) {
    const auto range = by_form.equal_range(form(record));
    for (auto it = range.first; it != range.second; ++it)
      if (!claimed[static_cast<std::size_t>(it->second)] && !removed[static_cast<std::size_t>(it->second)]) {
        claimed[static_cast<std::size_t>(it->second)] = true;
        return it->second;
      }
    return -1;
  }

  void remove_record(int index) {
    removed[static_cast<std::size_t>(index)] = true;
    schedule_changed = true;
    ++records_removed;
  }

  // Takes a record that an item gives: an identical record of the schedule that no item claims
  // stands for it (also in the exact form, a program reference kept as written); else it is
  // added. Returns the record as the schedule holds it, or empty when there is no room.
  std::string take(const EventRecord& made) {
    int at = claim(made.record);
    if (at < 0 && made.exact != made.record) at = claim(made.exact);
    if (at >= 0) return records[static_cast<std::size_t>(at)];
    const int live = static_cast<int>(std::count(removed.begin(), removed.end(), false)) +
                     static_cast<int>(added.size());
    if (live >= kScheduleTableSize) {
      ++not_taken;
      return std::string();
    }
    const std::string record = form(made.record);
    added.push_back(record);
    schedule_changed = true;
    ++records_added;
    return record;
  }

  std::vector<Derived> derive(const Item& item) {
    std::vector<Derived> out;
    Expander expander(from_year, from_month, from_day);
    std::vector<icalcomponent*> events;
    for (icalcomponent* e = icalcomponent_get_first_component(item.root, ICAL_VEVENT_COMPONENT); e != nullptr;
         e = icalcomponent_get_next_component(item.root, ICAL_VEVENT_COMPONENT))
      events.push_back(e);
    for (icalcomponent* e : events) expander.note_override(e);
    for (icalcomponent* e : events) {
      if (icalcomponent_get_status(e) == ICAL_STATUS_CANCELLED) continue;
      const ExpansionNote note = expander.expand(e, [&](const Instance& i) {
        if (day_number(i.start.year, i.start.month, i.start.day) == kInvalidDayNumber) return true;
        EventRecord made = record_for_start(ctx, i.source, i.start);
        if (made.no_summary || is_past(made.record)) return true;
        out.push_back({i.rid, made});
        return out.size() < static_cast<std::size_t>(kScheduleTableSize);
      });
      if (note == ExpansionNote::budget || note == ExpansionNote::too_frequent)
        notes.push_back(item.file + ": a rule that repeats too often; only its first starts are taken");
    }
    return out;
  }

  // A record is the schedule's own form of a derived one.
  static bool same_record(const std::string& a, const Derived& d) { return a == d.made.record || a == d.made.exact; }

  SyncedItem state_for(const Item& item, const std::vector<SyncedRecord>& taken) {
    return SyncedItem{item.uid, item.file, item.fingerprint, taken};
  }

  // Takes all the records an item gives; the state that remembers them.
  SyncedItem take_all(const Item& item) {
    std::vector<SyncedRecord> taken;
    for (const Derived& d : derive(item)) {
      const std::string r = take(d.made);
      if (!r.empty()) taken.push_back({d.rid, r});
    }
    return state_for(item, taken);
  }

  // --- reading both sides ---------------------------------------------------------------

  void read_items(std::string* problems) {
    std::vector<std::string> names;
    list_vdir_items(dir, &names);
    std::map<std::string, std::vector<std::string>> files_of_uid;
    for (const std::string& name : names) {
      Item item;
      item.file = name;
      const std::string path = dir + "/" + name;
      if (!read_item_file(path, &item.text, kMaxItemBytes)) {
        *problems += "cannot read " + path + ": left as it is\n";
        blocked_files.insert(name);
        continue;
      }
      item.root = icalparser_parse_string(item.text.c_str());
      icalcomponent* event =
          item.root != nullptr ? icalcomponent_get_first_component(item.root, ICAL_VEVENT_COMPONENT) : nullptr;
      if (item.root != nullptr && icalcomponent_isa(item.root) == ICAL_VEVENT_COMPONENT) event = item.root;
      if (event == nullptr || icalcomponent_isa(item.root) != ICAL_VCALENDAR_COMPONENT) {
        // An item of another kind (a task, a journal) is no business of the schedule's.
        const bool other_kind = item.root != nullptr && icalcomponent_isa(item.root) == ICAL_VCALENDAR_COMPONENT;
        if (!other_kind) *problems += "cannot read " + path + " as a calendar: left as it is\n";
        if (item.root != nullptr) icalcomponent_free(item.root);
        blocked_files.insert(name);
        continue;
      }
      const char* uid = icalcomponent_get_uid(event);
      if (uid == nullptr || uid[0] == '\0') {
        *problems += path + " has no UID: left as it is\n";
        icalcomponent_free(item.root);
        blocked_files.insert(name);
        continue;
      }
      item.uid = uid;
      item.fingerprint = fingerprint_of(item.root);
      files_of_uid[item.uid].push_back(name);
      if (items.count(item.uid) != 0) {
        icalcomponent_free(item.root);
        continue;
      }
      items[item.uid] = item;
    }
    for (const auto& [uid, files] : files_of_uid) {
      if (files.size() < 2) continue;
      std::string list;
      for (const std::string& f : files) list += " " + f;
      *problems += "two items with the UID " + uid + " (" + list.substr(1) + "): left as they are\n";
      blocked_uids.insert(uid);
      for (const std::string& f : files) blocked_files.insert(f);
      auto it = items.find(uid);
      if (it != items.end()) {
        icalcomponent_free(it->second.root);
        items.erase(it);
      }
    }
  }

  void free_items() {
    for (auto& [uid, item] : items)
      if (item.root != nullptr) icalcomponent_free(item.root);
    items.clear();
  }

  // --- changes made in the schedule, carried into an item ----------------------------------

  icalcomponent* master_of(icalcomponent* root) {
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e != nullptr;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
      if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) == nullptr) return e;
    return nullptr;
  }

  icalcomponent* override_of(icalcomponent* root, const std::string& rid) {
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e != nullptr;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
      if (icalproperty* p = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY))
        if (rid == icaltime_as_ical_string(icalproperty_get_recurrenceid(p))) return e;
    return nullptr;
  }

  // A date-time property for an instance of master, in the form of its DTSTART.
  static icalproperty* instance_property(icalcomponent* master, const std::string& rid, bool exdate) {
    icaltimetype t = icaltime_from_string(rid.c_str());
    icalproperty* p = exdate ? icalproperty_new_exdate(t) : icalproperty_new_recurrenceid(t);
    if (t.is_date) icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_DATE));
    icalproperty* start = icalcomponent_get_first_property(master, ICAL_DTSTART_PROPERTY);
    icalparameter* tzid = start != nullptr ? icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER) : nullptr;
    if (tzid != nullptr && !t.is_date && rid.back() != 'Z')
      icalproperty_add_parameter(p, icalparameter_new_tzid(icalparameter_get_tzid(tzid)));
    return p;
  }

  static void bump_sequence(icalcomponent* event) {
    icalproperty* p = icalcomponent_get_first_property(event, ICAL_SEQUENCE_PROPERTY);
    if (p == nullptr)
      icalcomponent_add_property(event, icalproperty_new_sequence(1));
    else
      icalproperty_set_sequence(p, icalproperty_get_sequence(p) + 1);
  }

  // Gives event the time, text and alarms of a record (the other properties kept).
  void update_event(icalcomponent* event, const std::string& record) {
    icalcomponent* fresh = event_for_record(ctx, record, icalcomponent_get_uid(event));
    if (fresh == nullptr) return;
    static constexpr icalproperty_kind kReplaced[] = {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY,
                                                      ICAL_DURATION_PROPERTY, ICAL_SUMMARY_PROPERTY};
    for (icalproperty_kind kind : kReplaced)
      while (icalproperty* p = icalcomponent_get_first_property(event, kind)) {
        icalcomponent_remove_property(event, p);
        icalproperty_free(p);
      }
    for (;;) {
      icalproperty* x = nullptr;
      for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p != nullptr;
           p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY))
        if (strcasecmp(icalproperty_get_x_name(p), kRecordProperty) == 0) x = p;
      if (x == nullptr) break;
      icalcomponent_remove_property(event, x);
      icalproperty_free(x);
    }
    while (icalcomponent* a = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT)) {
      icalcomponent_remove_component(event, a);
      icalcomponent_free(a);
    }
    for (icalproperty_kind kind : kReplaced)
      for (icalproperty* p = icalcomponent_get_first_property(fresh, kind); p != nullptr;
           p = icalcomponent_get_next_property(fresh, kind))
        icalcomponent_add_property(event, icalproperty_new_clone(p));
    for (icalproperty* p = icalcomponent_get_first_property(fresh, ICAL_X_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(fresh, ICAL_X_PROPERTY))
      icalcomponent_add_property(event, icalproperty_new_clone(p));
    for (icalcomponent* a = icalcomponent_get_first_component(fresh, ICAL_VALARM_COMPONENT); a != nullptr;
         a = icalcomponent_get_next_component(fresh, ICAL_VALARM_COMPONENT))
      icalcomponent_add_component(event, icalcomponent_new_clone(a));
    icalcomponent_free(fresh);
    bump_sequence(event);
  }

  // The records of an entry that the schedule no longer holds (not past ones: the archive took
  // those) are carried into its item: an instance as an EXDATE or, with a record of the same day
  // that no item claims, as an override; a single event changed, or removed with its last
  // record.
  void carry_schedule_changes(const SyncedItem& entry, Item& item, const std::vector<SyncedRecord>& kept,
                              const std::vector<SyncedRecord>& missing) {
    icalcomponent* master = master_of(item.root);
    std::vector<SyncedRecord> now = kept;
    bool changed = false;
    for (const SyncedRecord& m : missing) {
      const int replacement = find_replacement(m.record);
      // A single event, or a moved instance whose series is not in the item.
      const bool single = m.rid.empty() || master == nullptr;
      if (single) {
        if (entry.records.size() != 1) {
          // A day of an event over several days cannot go back alone: the state keeps it, so
          // that the item does not bring it back.
          now.push_back(m);
          continue;
        }
        icalcomponent* event = icalcomponent_get_first_component(item.root, ICAL_VEVENT_COMPONENT);
        if (replacement < 0) {
          Write w;
          w.kind = Write::Kind::remove;
          w.file = item.file;
          w.before = item.text;
          w.uid = item.uid;
          w.has_old = true;
          w.old = entry;
          writes.push_back(w);
          return;
        }
        claimed[static_cast<std::size_t>(replacement)] = true;
        update_event(event, records[static_cast<std::size_t>(replacement)]);
        now.push_back({std::string(), records[static_cast<std::size_t>(replacement)]});
        changed = true;
        continue;
      }
      icalcomponent* moved = override_of(item.root, m.rid);
      if (replacement >= 0) {
        const std::string& record = records[static_cast<std::size_t>(replacement)];
        claimed[static_cast<std::size_t>(replacement)] = true;
        if (moved == nullptr) {
          moved = event_for_record(ctx, record, item.uid);
          if (moved == nullptr) continue;
          icalcomponent_add_property(moved, instance_property(master, m.rid, false));
          icalcomponent_add_component(item.root, moved);
          add_host_time_zone(item.root, year_of(record));
        } else {
          update_event(moved, record);
        }
        now.push_back({m.rid, record});
      } else {
        if (moved != nullptr) {
          icalcomponent_remove_component(item.root, moved);
          icalcomponent_free(moved);
        }
        icalcomponent_add_property(master, instance_property(master, m.rid, true));
        bump_sequence(master);
      }
      changed = true;
    }
    if (!changed) {
      new_state.items[entry.uid] = SyncedItem{entry.uid, item.file, item.fingerprint, now};
      return;
    }
    Write w;
    w.kind = Write::Kind::replace;
    w.file = item.file;
    w.before = item.text;
    w.after = text_of(item.root);
    w.uid = item.uid;
    w.has_state = true;
    w.state = SyncedItem{item.uid, item.file, fingerprint_of(item.root), now};
    w.has_old = true;
    w.old = entry;
    writes.push_back(w);
  }

  // Whether records missing from the schedule were changed there (a record of the same day that
  // no item claims), not only deleted.
  bool changed_here(const std::vector<SyncedRecord>& gone) {
    for (const SyncedRecord& r : gone)
      if (find_replacement(r.record) >= 0) return true;
    return false;
  }

  // An unclaimed record of the same day as record: the record as the schedule changed it.
  int find_replacement(const std::string& record) {
    const std::string day = form(record).substr(0, 10);
    for (std::size_t i = 0; i < records.size(); ++i)
      if (!claimed[i] && !removed[i] && form(records[i]).compare(0, 10, day) == 0 && !is_past(records[i]))
        return static_cast<int>(i);
    return -1;
  }

  // --- the run ---------------------------------------------------------------------------

  void run() {
    // 1. Each entry of the state claims the records it stood for that the schedule still holds.
    std::map<std::string, std::vector<SyncedRecord>> kept, missing;
    for (const auto& [uid, entry] : old_state.items)
      for (const SyncedRecord& r : entry.records) {
        const int at = claim(r.record);
        if (at >= 0)
          kept[uid].push_back({r.rid, records[static_cast<std::size_t>(at)]});
        else if (!is_past(r.record))
          missing[uid].push_back(r);
      }
    // 2. A new item (or one the state lost) whose records the schedule holds already.
    std::map<std::string, std::vector<Derived>> fresh;
    std::map<std::string, std::vector<SyncedRecord>> fresh_taken;
    for (auto& [uid, item] : items) {
      if (old_state.items.count(uid) != 0) continue;
      std::vector<Derived>& rest = fresh[uid];
      for (Derived& d : derive(item)) {
        int at = claim(d.made.record);
        if (at < 0 && d.made.exact != d.made.record) at = claim(d.made.exact);
        if (at >= 0)
          fresh_taken[uid].push_back({d.rid, records[static_cast<std::size_t>(at)]});
        else
          rest.push_back(d);
      }
    }
    // 3. The entries: changed or removed in the vdir, changed in the schedule, both.
    for (const auto& [uid, entry] : old_state.items) {
      const bool blocked = blocked_uids.count(uid) != 0 || blocked_files.count(entry.file) != 0;
      auto found = items.find(uid);
      if (blocked) {
        new_state.items[uid] = entry;
        continue;
      }
      const std::vector<SyncedRecord>& here = kept[uid];
      const std::vector<SyncedRecord>& gone = missing[uid];
      const std::string name = entry.records.empty() ? uid : sjis_to_utf8(entry.records.front().record);
      if (found == items.end()) {
        // Removed in the vdir: its records go; a record changed here meanwhile stays as a new item.
        for (const SyncedRecord& r : here) remove_at(r.record);
        if (changed_here(gone))
          notes.push_back("removed in " + dir + " and changed here: the schedule's version is kept (" + name + ")");
        continue;
      }
      Item& item = found->second;
      if (item.fingerprint != entry.fingerprint) {
        if (changed_here(gone))
          notes.push_back("changed here and in " + dir + ": both versions are kept (" + name + ")");
        else if (!gone.empty())
          notes.push_back("deleted here and changed in " + dir + ": the changed version is kept (" + name + ")");
        // The item's records as it is now; those of before that it no longer gives go.
        std::vector<int> before;
        for (const SyncedRecord& r : here) {
          const int at = claimed_index(r.record);
          if (at >= 0) {
            claimed[static_cast<std::size_t>(at)] = false;
            before.push_back(at);
          }
        }
        new_state.items[uid] = take_all(item);
        for (int at : before)
          if (!claimed[static_cast<std::size_t>(at)]) remove_record(at);
        continue;
      }
      if (!gone.empty()) {
        carry_schedule_changes(entry, item, here, gone);
        continue;
      }
      // In step: the instances that came within the horizon since.
      std::vector<SyncedRecord> now = here;
      for (const Derived& d : derive(item)) {
        bool known = false;
        for (const SyncedRecord& r : entry.records) known = known || same_record(r.record, d) || form(r.record) == form(d.made.record);
        if (known) continue;
        const std::string r = take(d.made);
        if (!r.empty()) now.push_back({d.rid, r});
      }
      new_state.items[uid] = SyncedItem{uid, item.file, item.fingerprint, now};
    }
    // 4. The new items' other records.
    for (auto& [uid, rest] : fresh) {
      std::vector<SyncedRecord> taken = fresh_taken[uid];
      for (const Derived& d : rest) {
        const std::string r = take(d.made);
        if (!r.empty()) taken.push_back({d.rid, r});
      }
      const Item& item = items[uid];
      new_state.items[uid] = state_for(item, taken);
    }
    // 5. The schedule's records that no item stands for become items.
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (claimed[i] || removed[i] || is_past(records[i]) || records[i].size() <= 17) continue;
      const std::string uid = new_uid();
      icalcomponent* event = event_for_record(ctx, records[i], uid);
      if (event == nullptr) continue;
      icalcomponent* calendar = new_calendar();
      icalcomponent_add_component(calendar, event);
      add_host_time_zone(calendar, year_of(records[i]));
      Write w;
      w.kind = Write::Kind::create;
      w.file = item_name_for_uid(uid);
      w.after = text_of(calendar);
      w.uid = uid;
      w.has_state = true;
      w.state = SyncedItem{uid, w.file, fingerprint_of(calendar), {{std::string(), form(records[i])}}};
      icalcomponent_free(calendar);
      writes.push_back(w);
    }
  }

  // The claimed record that an entry took in step 1; -1 when there is none.
  int claimed_index(const std::string& record) {
    const auto range = by_form.equal_range(form(record));
    for (auto it = range.first; it != range.second; ++it) {
      const std::size_t i = static_cast<std::size_t>(it->second);
      if (claimed[i] && !removed[i] && records[i] == record) return it->second;
    }
    return -1;
  }

  void remove_at(const std::string& record) {
    const int at = claimed_index(record);
    if (at >= 0) remove_record(at);
  }

  // Carries out the writes to the vdir; an item that changed since it was read is left alone.
  void write_vdir() {
    for (Write& w : writes) {
      const std::string path = dir + "/" + w.file;
      bool done = false;
      if (w.kind == Write::Kind::create) {
        done = create_item_file(path, w.after);
        if (!done) notes.push_back("cannot write " + path + ": the record goes over at the next sync");
        if (done) ++items_created;
      } else {
        const ItemWrite result = replace_item_file_if(path, w.before, w.after, w.kind == Write::Kind::remove);
        done = result == ItemWrite::done;
        if (done) ++(w.kind == Write::Kind::remove ? items_removed : items_changed);
        if (result == ItemWrite::changed) notes.push_back(path + " changed while the sync ran: left for the next sync");
        if (result == ItemWrite::failed) notes.push_back("cannot change " + path + ": left for the next sync");
      }
      if (done && w.has_state) new_state.items[w.uid] = w.state;
      if (!done && w.has_old) new_state.items[w.uid] = w.old;
    }
  }
};

std::string data_path(Context& ctx, const char* name) {
  return data_file_host_path(ctx, std::string(ctx.process.data_directory.c_str()) + name);
}

}  // namespace

int sync_calendar(Context& ctx, const std::string& dir_argument, std::string* report) {
  struct stat st {};
  if (::stat(dir_argument.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *report = "korvex: --sync: " + dir_argument + " is not a directory\n";
    return 1;
  }
  std::error_code error;
  const std::string dir = std::filesystem::canonical(dir_argument, error).string();
  if (error || ::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
    *report = "korvex: --sync: cannot read and write " + dir_argument + "\n";
    return 1;
  }
  const std::string schedule_path = data_path(ctx, "KV_SCHED.DAT");
  const std::string state_path = data_path(ctx, kStateFile);
  const std::string lock_path = data_path(ctx, kLockFile);
  if (schedule_path.empty() || state_path.empty()) {
    *report = "korvex: --sync: the data directory cannot be found\n";
    return 1;
  }
  // A schedule file that is there but cannot be read is never replaced.
  constexpr std::size_t kMaxScheduleBytes = 64u << 20;
  std::string schedule_before;
  const bool schedule_existed = ::access(schedule_path.c_str(), F_OK) == 0;
  if (schedule_existed) {
    if (!read_item_file(schedule_path, &schedule_before, kMaxScheduleBytes)) {
      *report = "korvex: --sync: cannot read " + schedule_path + "; nothing changed\n";
      return 1;
    }
  }
  make_data_directory_before_writing(ctx);
  const int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    if (lock >= 0) ::close(lock);
    *report = "korvex: --sync: another sync of this data directory is running\n";
    return 1;
  }

  const DateTime now = clock_now(ctx.machine.clock);
  char key[32];
  std::snprintf(key, sizeof key, "%04d/%02d/%02d", now.year, now.month, now.day);
  ctx.today.today_key = key;
  const bool by_day = ctx.model.settings.old_schedule_by_day;

  Syncer s{ctx, dir, key};
  s.cut_bytes = by_day ? 10u : 7u;
  s.from_year = now.year;
  s.from_month = now.month;
  s.from_day = by_day ? now.day : 1;

  std::string problems;
  const StateRead state_read = read_sync_state(state_path, dir, &s.old_state);
  if (state_read == StateRead::corrupt)
    problems += "the sync state " + state_path + " cannot be read: items are matched by their content\n";

  ScheduleFileState& schedule = ctx.schedule;
  schedule.table.reset();
  load_schedule_records(ctx);
  ScheduleTable& table = schedule.table;
  for (int i = 0; i < table.count(); ++i) {
    s.records.emplace_back(table[i].c_str());
    s.by_form.emplace(s.form(table[i].c_str()), i);
  }
  s.claimed.assign(s.records.size(), false);
  s.removed.assign(s.records.size(), false);

  remove_stale_temporaries(dir);
  s.read_items(&problems);
  s.run();
  s.write_vdir();
  s.free_items();

  bool saved = true;
  if (s.schedule_changed) {
    std::vector<int> order;
    for (int i = 0; i < table.count(); ++i)
      if (!s.removed[static_cast<std::size_t>(i)]) order.push_back(i);
    table.reorder(order);
    for (const std::string& r : s.added) {
      ScheduleRecord line;
      line.assign(r.c_str());
      table.lines.push_back(line);
    }
    std::vector<int> sorted(static_cast<std::size_t>(table.count()));
    for (int i = 0; i < table.count(); ++i) sorted[static_cast<std::size_t>(i)] = i;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&table](int a, int b) { return std::strncmp(table[a].c_str(), table[b].c_str(), 16) < 0; });
    table.reorder(sorted);
    // The menu may have saved the schedule meanwhile: then this run's records are not put over
    // its save, and the next sync carries them over again.
    std::string schedule_now;
    const bool exists_now = ::access(schedule_path.c_str(), F_OK) == 0;
    const bool untouched = exists_now == schedule_existed &&
                           (!exists_now || (read_item_file(schedule_path, &schedule_now, kMaxScheduleBytes) &&
                                            schedule_now == schedule_before));
    if (!untouched) {
      table.release();
      ::close(lock);
      *report = problems + "korvex: --sync: the schedule file changed while the sync ran; it is left as it is, and "
                           "the next sync carries the changes over\n";
      return 1;
    }
    saved = save_schedule_records(ctx, table, table.count());
  }
  table.release();
  bool state_saved = false;
  if (saved) state_saved = write_sync_state(state_path, dir, s.new_state);
  ::close(lock);
  if (!saved) {
    *report = problems + "korvex: --sync: the schedule file could not be written; it is unchanged, and the next sync "
                         "carries the changes over again\n";
    return 1;
  }

  std::string r = problems;
  r += "synced the schedule with " + dir + ": " + counted(s.records_added, "record", "records") + " added and " +
       std::to_string(s.records_removed) + " removed in the schedule; " +
       counted(s.items_created, "item", "items") + " added, " + std::to_string(s.items_changed) + " changed and " +
       std::to_string(s.items_removed) + " removed in the vdir\n";
  for (const std::string& note : s.notes) r += note + "\n";
  if (s.not_taken > 0)
    r += "the schedule is full (1500 records): " + counted(s.not_taken, "record", "records") +
         " from the vdir not taken\n";
  if (!state_saved) r += "the sync state could not be written: the next sync matches by content\n";
  *report = r;
  return 0;
}
