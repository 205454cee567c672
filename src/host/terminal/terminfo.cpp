/*
 * Finds, reads and parses compiled terminfo entries. terminfo_directories builds the search order,
 * find_terminfo opens the entry's file along it, and parse_terminfo takes the bytes apart section
 * by section, handing a trailing extended section to parse_extended. The parsers share a Reader
 * whose failure sticks, so they can read a whole run of fields and check once. The lookups on
 * TerminfoEntry then answer from the parsed lists, and without_padding strips delay marks from a
 * string.
 */
#include "host/terminal/terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int kMagicShortNumbers = 0432;  // numbers of 16 bits
constexpr int kMagicWideNumbers = 01036;  // numbers of 32 bits
// No compiled entry is larger; a bigger file is no entry.
constexpr std::size_t kMaxEntryBytes = 65536;

// The bytes of an entry, read front to back.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  std::size_t at() const { return at_; }
  std::size_t left() const { return bytes_.size() - at_; }

  int16_t short_value() {
    if (!need(2)) return 0;
    const auto lo = static_cast<uint8_t>(bytes_[at_]), hi = static_cast<uint8_t>(bytes_[at_ + 1]);
    at_ += 2;
    // Numbers are stored low byte first and signed, so FF FF is -1, the mark for an absent
    // capability.
    return static_cast<int16_t>(static_cast<uint16_t>(lo | hi << 8));
  }
  int32_t int_value() {
    if (!need(4)) return 0;
    uint32_t v = 0;
    // Goes from the last byte to the first, since the lowest byte comes first in the file.
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes_[at_ + static_cast<std::size_t>(i)]);
    at_ += 4;
    return static_cast<int32_t>(v);
  }
  std::string_view take(std::size_t n) {
    if (!need(n)) return {};
    const std::string_view piece = bytes_.substr(at_, n);
    at_ += n;
    return piece;
  }
  // The sections start at even offsets.
  void align() {
    // Even is counted from the start of the bytes given to the Reader, so the main one has to
    // begin at the entry's first byte.
    if (at_ % 2 != 0 && at_ < bytes_.size()) ++at_;
  }
  void fail() { ok_ = false; }

 private:
  // After one failure each later read fails too and leaves the position alone. The readers then
  // return 0 or an empty view, which makes a late check of ok() enough.
  bool need(std::size_t n) {
    if (!ok_ || left() < n) {
      ok_ = false;
      return false;
    }
    return true;
  }
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The NUL-terminated string at offset in a string table; nullopt past the table or unterminated.
std::optional<std::string_view> table_string(std::string_view table, int offset) {
  // Negative offsets are how the format marks absent and cancelled strings, so these too come out
  // as nullopt.
  if (offset < 0 || static_cast<std::size_t>(offset) >= table.size()) return std::nullopt;
  const std::size_t end = table.find('\0', static_cast<std::size_t>(offset));
  if (end == std::string_view::npos) return std::nullopt;
  return table.substr(static_cast<std::size_t>(offset), end - static_cast<std::size_t>(offset));
}

// Bounds the loops and lists before anything is read on the word of a header.
bool count_ok(int n) { return n >= 0 && n <= 4096; }

// The extended capabilities after the standard ones: their values, then their names.
bool parse_extended(Reader& in, bool wide, TerminfoEntry* e) {
  // The declarations run from left to right, so their order is the order of the fields in the file
  // and can't be changed.
  const int bools = in.short_value(), nums = in.short_value(), strs = in.short_value();
  const int items = in.short_value(), table_size = in.short_value();
  if (!in.ok() || !count_ok(bools) || !count_ok(nums) || !count_ok(strs) || !count_ok(items) || table_size < 0)
    return false;
  std::vector<bool> flag_values;
  // A flag is set by the byte 1 alone; any other value, or a failed read, counts as false.
  for (int i = 0; i < bools; ++i) flag_values.push_back(in.take(1) == std::string_view("\1", 1));
  in.align();
  std::vector<int32_t> number_values;
  for (int i = 0; i < nums; ++i) number_values.push_back(wide ? in.int_value() : in.short_value());
  std::vector<int> value_offsets, name_offsets;
  for (int i = 0; i < strs; ++i) value_offsets.push_back(in.short_value());
  for (int i = 0; i < bools + nums + strs; ++i) name_offsets.push_back(in.short_value());
  const std::string_view table = in.take(static_cast<std::size_t>(table_size));
  // Reads past the end have put zeros into the lists above; this check comes before any of them is
  // used.
  if (!in.ok()) return false;
  // The names follow the values that are there.
  std::size_t names_at = 0;
  std::vector<std::optional<std::string_view>> values;
  for (int offset : value_offsets) {
    values.push_back(table_string(table, offset));
    // Adds each present string and its NUL: values of 4 and 2 characters put the names at 5 + 3 =
    // 8. Absent values take no room in the table.
    if (values.back()) names_at += values.back()->size() + 1;
  }
  if (names_at > table.size()) return false;
  const std::string_view names = table.substr(names_at);
  std::size_t n = 0;
  // Name offsets count from the start of the names, not of the table. Every call moves on by one,
  // so the three loops must keep the order flags, numbers, strings.
  const auto name = [&]() { return table_string(names, name_offsets[n++]); };
  for (int i = 0; i < bools; ++i) {
    const auto nm = name();
    if (!nm) return false;
    e->extended_flags.emplace_back(*nm, flag_values[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < nums; ++i) {
    const auto nm = name();
    if (!nm) return false;
    e->extended_numbers.emplace_back(*nm, number_values[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < strs; ++i) {
    const auto nm = name();
    if (!nm) return false;
    // The name is read even when the value is absent, to stay in step; the capability is then left
    // out.
    if (values[static_cast<std::size_t>(i)]) e->extended_strings.emplace_back(*nm, *values[static_cast<std::size_t>(i)]);
  }
  return true;
}

}  // namespace

int32_t TerminfoEntry::number(TerminfoNumber n) const {
  const auto i = static_cast<std::size_t>(n);
  // Past the end and every negative stored value come out alike as -1.
  return i < numbers.size() && numbers[i] >= 0 ? numbers[i] : -1;
}

std::optional<std::string_view> TerminfoEntry::string(TerminfoString s) const {
  const auto i = static_cast<std::size_t>(s);
  return i < strings.size() ? strings[i] : std::nullopt;
}

// Flags are searched first, then numbers, then strings, and the first list with the name decides.
// A string needs no look at its value, because absent ones were not stored.
bool TerminfoEntry::has_extended(std::string_view name) const {
  for (const auto& [n, v] : extended_flags)
    if (n == name) return v;
  for (const auto& [n, v] : extended_numbers)
    if (n == name) return v >= 0;
  for (const auto& [n, v] : extended_strings)
    if (n == name) return true;
  return false;
}

bool parse_terminfo(std::string bytes, TerminfoEntry* e) {
  // The bytes move into the entry first, since the Reader and the views cut from it point into
  // e->bytes. Clearing the lists lets an entry be used again; after a false return it may be
  // partly filled.
  e->bytes = std::move(bytes);
  e->names = {};
  e->flags.clear();
  e->numbers.clear();
  e->strings.clear();
  e->extended_flags.clear();
  e->extended_numbers.clear();
  e->extended_strings.clear();
  Reader in(e->bytes);
  const int magic = in.short_value();
  if (magic != kMagicShortNumbers && magic != kMagicWideNumbers) return false;
  const bool wide = magic == kMagicWideNumbers;
  const int names_size = in.short_value(), bools = in.short_value(), nums = in.short_value();
  const int strs = in.short_value(), table_size = in.short_value();
  if (!in.ok() || names_size < 0 || !count_ok(bools) || !count_ok(nums) || !count_ok(strs) || table_size < 0)
    return false;
  const std::string_view names = in.take(static_cast<std::size_t>(names_size));
  // The text up to the NUL, or the whole section if there is none.
  e->names = names.substr(0, names.find('\0'));
  for (int i = 0; i < bools; ++i) e->flags.push_back(in.take(1) == std::string_view("\1", 1));
  in.align();
  for (int i = 0; i < nums; ++i) e->numbers.push_back(wide ? in.int_value() : in.short_value());
  // The string offsets come before the table they point into, so they are skipped here and read by
  // a second Reader once the table is at hand.
  const std::size_t offsets_at = in.at();
  in.take(2 * static_cast<std::size_t>(strs));
  const std::string_view table = in.take(static_cast<std::size_t>(table_size));
  if (!in.ok()) return false;
  Reader offsets(std::string_view(e->bytes).substr(offsets_at));
  e->strings.reserve(static_cast<std::size_t>(strs));
  for (int i = 0; i < strs; ++i) e->strings.push_back(table_string(table, offsets.short_value()));
  // An extended section may follow.
  in.align();
  // Ten bytes are the five 16-bit counts that open an extended section. Fewer left over are
  // ignored, and the entry still counts as parsed.
  if (in.left() >= 10) return parse_extended(in, wide, e);
  return true;
}

std::vector<std::string> terminfo_directories(const char* terminfo, const char* home, const char* terminfo_dirs) {
  static constexpr const char* kSystem[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  std::vector<std::string> dirs;
  if (terminfo && *terminfo) dirs.emplace_back(terminfo);
  if (home && *home) dirs.push_back(std::string(home) + "/.terminfo");
  bool system_added = false;
  const auto add_system = [&] {
    // The system directories go in once, at the first empty item: "a::b:" gives a, the system
    // ones, then b.
    if (system_added) return;
    system_added = true;
    for (const char* d : kSystem) dirs.emplace_back(d);
  };
  // A list without an empty item replaces the system directories altogether; an unset or empty
  // variable stands for them.
  if (terminfo_dirs && *terminfo_dirs) {
    std::string_view rest(terminfo_dirs);
    for (;;) {
      const std::size_t colon = rest.find(':');
      const std::string_view one = rest.substr(0, colon);
      if (one.empty())
        add_system();
      else
        dirs.emplace_back(one);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  } else {
    add_system();
  }
  return dirs;
}

TerminfoLookup find_terminfo(std::string_view term, const std::vector<std::string>& directories,
                             TerminfoEntry* entry) {
  // TERM comes from outside: it names a file inside the directories and nothing else.
  if (term.empty() || term.size() > 128 || term[0] == '.' || term.find('/') != std::string_view::npos ||
      term.find('\0') != std::string_view::npos)
    return TerminfoLookup::not_found;
  char hex[3];
  // The cast keeps a byte above 0x7F from being sign-extended, which would print more than two
  // digits.
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  for (const std::string& dir : directories) {
    // Entries lie under their first letter or under its hex code, so xterm is looked for as
    // x/xterm and then as 78/xterm.
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      const std::string path = dir + "/" + sub + "/" + std::string(term);
      // O_NONBLOCK keeps the open from waiting on a named pipe; the file type is checked
      // afterwards.
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0) continue;
      struct stat st {};
      std::string bytes;
      if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= kMaxEntryBytes) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
          const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
          // An error or an early end leaves the bytes read so far, and the parser judges those.
          if (n <= 0) break;
          got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
      }
      ::close(fd);
      // The first file that opens settles the search. One that is too large, not a regular file or
      // broken gives malformed, and later directories are not tried.
      return parse_terminfo(std::move(bytes), entry) ? TerminfoLookup::found : TerminfoLookup::malformed;
    }
  }
  return TerminfoLookup::not_found;
}

// Cuts out delays written as "$<...>": "ab$<50/>cd" becomes "abcd".
std::string without_padding(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const std::size_t close = s.find('>', i + 2);
      // Without a closing '>' the '$' is ordinary text and is kept.
      if (close != std::string_view::npos) {
        // The loop's own step then moves past the '>'.
        i = close;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}
