#pragma once
// The compiled terminal descriptions of the system's terminfo database, read straight from their
// files so that the program needs no terminal library: the directories searched as terminal
// programs search them, and both formats of an entry (16-bit numbers, and the format with 32-bit
// numbers that large colour counts need), with the extended capabilities (Ss, Se ...) by name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The standard capabilities the terminal frontend reads, by their place in the compiled entry.
enum class TerminfoNumber : int { colors = 13 };
enum class TerminfoString : int {
  clear = 5,
  hpa = 8,
  cup = 10,
  civis = 13,
  cnorm = 16,
  smcup = 28,
  rev = 34,
  sgr0 = 39,
  rmcup = 40,
  kdch1 = 59,
  kcud1 = 61,
  kf1 = 66,
  kf10 = 67,
  kf2 = 68,  // kf2 to kf9 follow one another
  khome = 76,
  kich1 = 77,
  kcub1 = 79,
  knp = 81,
  kpp = 82,
  kcuf1 = 83,
  kcuu1 = 87,
  smam = 151,
  rmam = 152,
  kend = 164,
  kmous = 355,
  setaf = 359,
};

// A parsed entry: its texts are views into the entry's own copy of the bytes, so that reading one
// at each start allocates next to nothing; it is neither copied nor moved.
struct TerminfoEntry {
  TerminfoEntry() = default;
  TerminfoEntry(const TerminfoEntry&) = delete;
  TerminfoEntry& operator=(const TerminfoEntry&) = delete;

  std::string bytes;        // the compiled entry
  std::string_view names;   // "xterm-256color|xterm with 256 colors"
  std::vector<bool> flags;
  std::vector<int32_t> numbers;                            // -1 absent, -2 cancelled
  std::vector<std::optional<std::string_view>> strings;  // nullopt absent or cancelled
  std::vector<std::pair<std::string_view, bool>> extended_flags;
  std::vector<std::pair<std::string_view, int32_t>> extended_numbers;
  std::vector<std::pair<std::string_view, std::string_view>> extended_strings;

  // -1 when the entry lacks it.
  int32_t number(TerminfoNumber n) const;
  // nullopt when the entry lacks it.
  std::optional<std::string_view> string(TerminfoString s) const;
  bool has_extended(std::string_view name) const;
};

// Parses a compiled entry (kept in entry->bytes); false for anything that is not one (a wrong
// magic number, counts or offsets beyond the bytes).
bool parse_terminfo(std::string bytes, TerminfoEntry* entry);

// The directories searched, in order: $TERMINFO, ~/.terminfo, then each of $TERMINFO_DIRS (an
// empty member stands for the system's directories) or, without it, the system's directories
// /etc/terminfo, /lib/terminfo and /usr/share/terminfo. Null arguments are unset variables.
std::vector<std::string> terminfo_directories(const char* terminfo, const char* home, const char* terminfo_dirs);

enum class TerminfoLookup { found, not_found, malformed };

// Reads the entry of a terminal name from the first directory that has it (as d/x/xterm or
// d/78/xterm). A name that could leave the directory (with "/", or starting with ".") or is
// empty is not found.
TerminfoLookup find_terminfo(std::string_view term, const std::vector<std::string>& directories,
                             TerminfoEntry* entry);

// A capability string as it is written: padding ("$<5>", "$<2*/>") taken out.
std::string without_padding(std::string_view capability);
