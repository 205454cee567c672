/*
 * Helpers for both calendar directions: finding the host's zone name, reading a record's time
 * column, and converting, cutting and counting text.
 */
#include "tools/ics/ics_text.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/encoding.h"
#include "platform/sjis_literal.h"

namespace {

constexpr auto& kGeta = "〓"_sjis;

std::string zone_from_path(const std::string& path) {
  // "/usr/share/zoneinfo/Europe/Paris" gives "Europe/Paris"; 9 is the length of "zoneinfo/".
  const std::size_t at = path.find("zoneinfo/");
  return at == std::string::npos ? std::string() : path.substr(at + 9);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// TZ goes first, as it does for the C library, then /etc/timezone, then the link behind
// /etc/localtime; empty if none gives a name.
std::string host_time_zone_name() {
  if (const char* tz = std::getenv("TZ"); tz != nullptr && tz[0] != '\0') {
    std::string name = tz[0] == ':' ? tz + 1 : tz;
    if (!name.empty() && name[0] == '/') return zone_from_path(name);
    return name;
  }
  std::ifstream in("/etc/timezone");
  std::string line;
  if (std::getline(in, line) && !line.empty()) return line;
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink("/etc/localtime", error);
  return error ? std::string() : zone_from_path(target.string());
}

// "9:05*" loses its mark and gives 9 and 5; "*****" is stripped to nothing and fails. On failure
// the outputs keep their values.
bool parse_time_field(std::string_view field, int* hour, int* minute) {
  std::string_view t = field;
  while (!t.empty() && (t.back() == '*' || t.back() == ' ')) t.remove_suffix(1);
  const std::size_t colon = t.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 2 || t.size() != colon + 3) return false;
  int h = 0, m = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!is_digit(t[i])) return false;
    h = h * 10 + (t[i] - '0');
  }
  if (!is_digit(t[colon + 1]) || !is_digit(t[colon + 2])) return false;
  m = (t[colon + 1] - '0') * 10 + (t[colon + 2] - '0');
  if (h > 23 || m > 59) return false;
  *hour = h;
  *minute = m;
  return true;
}

std::string sjis_from_utf8_visible(std::string_view utf8, int* replaced) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t ch = decode_utf8(utf8, &pos);
    // A line break in a summary would otherwise split the record line.
    if (ch < 0x20 || ch == 0x7F) {
      out += ' ';
      continue;
    }
    const std::string sjis = ch == 0xFFFD ? std::string() : unicode_to_sjis(ch);
    if (sjis.empty()) {
      out += kGeta;
      // Adds to the caller's count, which must therefore be initialised.
      ++*replaced;
    } else {
      out += sjis;
    }
  }
  return out;
}

std::string cut_sjis(std::string_view text, std::size_t limit) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Keeps double-byte characters whole: 21 of them cut to 41 bytes leave 40.
    const std::size_t width = is_sjis_lead_byte(static_cast<uint8_t>(text[i])) ? 2 : 1;
    if (i + width > limit) break;
    i += width;
  }
  return std::string(text.substr(0, i));
}

std::string counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}
