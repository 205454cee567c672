/*
 * Reads and writes the text file that holds the sync state of several vdirs at once. Reading
 * parses the whole file into a map from vdir path to items by UID, then hands the caller one
 * vdir's section. Writing parses the old file the same way, swaps in the one section and writes
 * out all of them again. Both directions share the tab-separated form, so a change to the writer
 * needs the same change in the parser.
 */
#include "tools/ics/ics_sync_state.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/ics/ics_vdir.h"

// The file: a first line "KORVEX SYNC 1"; per vdir a line "D\t<path>", its items as lines
// "I\t<uid>\t<file>\t<fingerprint>" each followed by its records "R\t<rid>\t<record>" (rid "-"
// for none), and "E\t<number of items>" closing the vdir. A file that breaks this form is read
// as no state at all: the next sync then matches by content.
namespace {

constexpr char kHeader[] = "KORVEX SYNC 1";
constexpr std::size_t kMaxStateBytes = 64u << 20;

// Keeps empty fields and returns at least one field even for an empty line, so parse can read f[0]
// unchecked. "E\t2" gives "E" and "2".
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', at);
    out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  return out;
}

bool plain_field(const std::string& s) { return s.find_first_of("\t\n\r") == std::string::npos; }

// The sections of the file: the path of each vdir and its lines, as written.
bool parse(const std::string& text, std::map<std::string, std::map<std::string, SyncedItem>>* all) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return false;
  std::string dir;
  bool open = false;
  SyncedItem* item = nullptr;
  std::size_t items = 0;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = fields_of(line);
    if (f[0] == "D" && f.size() == 2 && !open) {
      dir = f[1];
      open = true;
      items = 0;
      // An "R" line before the first "I" of this section is then refused instead of joining an
      // item of the previous vdir.
      item = nullptr;
      (*all)[dir].clear();
    } else if (f[0] == "I" && f.size() == 4 && open && !f[1].empty()) {
      char* end = nullptr;
      const uint64_t fp = std::strtoull(f[3].c_str(), &end, 16);
      // strtoull accepts an empty string and stops quietly at a bad digit, so both cases are
      // tested here.
      if (f[3].empty() || *end != '\0') return false;
      SyncedItem& i = (*all)[dir][f[1]];
      i = SyncedItem{f[1], f[2], fp, {}};
      // Stays valid while more items are added, since inserting into a std::map does not move its
      // elements.
      item = &i;
      ++items;
    } else if (f[0] == "R" && f.size() == 3 && open && item != nullptr) {
      item->records.push_back({f[1] == "-" ? std::string() : f[1], f[2]});
    } else if (f[0] == "E" && f.size() == 2 && open) {
      // Detects lost or extra item lines: "E\t3" after two "I" lines rejects the file.
      if (f[1] != std::to_string(items)) return false;
      open = false;
    } else {
      return false;
    }
  }
  // A file cut off before the closing "E" is rejected too.
  return !open;
}

}  // namespace

StateRead read_sync_state(const std::string& path, const std::string& vdir, SyncState* state) {
  state->items.clear();
  std::string text;
  if (!read_item_file(path, &text, kMaxStateBytes)) {
    // Tells a file that cannot be opened (missing) from one that opens but could not be read as
    // state (corrupt).
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return StateRead::missing;
    std::fclose(f);
    return StateRead::corrupt;
  }
  std::map<std::string, std::map<std::string, SyncedItem>> all;
  if (!parse(text, &all)) return StateRead::corrupt;
  const auto found = all.find(vdir);
  if (found == all.end()) return StateRead::missing;
  state->items = found->second;
  return StateRead::read;
}

bool write_sync_state(const std::string& path, const std::string& vdir, const SyncState& state) {
  std::map<std::string, std::map<std::string, SyncedItem>> all;
  std::string old;
  if (read_item_file(path, &old, kMaxStateBytes) && !parse(old, &all)) all.clear();
  all[vdir] = state.items;
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [dir, items] : all) {
    if (!plain_field(dir)) continue;
    text += "D\t" + dir + "\n";
    std::size_t n = 0;
    for (const auto& [uid, item] : items) {
      if (!plain_field(uid) || !plain_field(item.file)) continue;
      char fp[32];
      std::snprintf(fp, sizeof fp, "%016llx", static_cast<unsigned long long>(item.fingerprint));
      text += "I\t" + uid + "\t" + item.file + "\t" + fp + "\n";
      for (const SyncedRecord& r : item.records)
        if (plain_field(r.record) && plain_field(r.rid))
          text += "R\t" + (r.rid.empty() ? std::string("-") : r.rid) + "\t" + r.record + "\n";
      // Counts only items written, so skipped ones do not break the "E" check.
      ++n;
    }
    text += "E\t" + std::to_string(n) + "\n";
  }
  return replace_item_file(path, text);
}
