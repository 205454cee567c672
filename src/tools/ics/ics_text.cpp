/*
 * Stateless helpers check and convert text between schedule record fields and calendar text; what
 * does not fit comes back as false, a counted mark or a shorter string.
 */
#include "tools/ics/ics_text.h"

#include "host/encoding.h"
#include "platform/sjis_literal.h"

namespace {

constexpr auto& kGeta = "〓"_sjis;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool parse_time_field(std::string_view field, int* hour, int* minute) {
  std::string_view t = field;
  while (!t.empty() && (t.back() == '*' || t.back() == ' ')) t.remove_suffix(1);
  const std::size_t colon = t.find(':');
  // With the padding gone, one or two characters stand before the colon and exactly two after it:
  // "9:00*" is cut to "9:00", colon 1, size 4.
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
    if (ch < 0x20 || ch == 0x7F) {
      out += ' ';
      continue;
    }
    // U+FFFD counts as replaced without a lookup. *replaced is added to, never reset, so the
    // caller sets its start.
    const std::string sjis = ch == 0xFFFD ? std::string() : unicode_to_sjis(ch);
    if (sjis.empty()) {
      out += kGeta;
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
    const std::size_t width = is_sjis_lead_byte(static_cast<uint8_t>(text[i])) ? 2 : 1;
    // With limit 5 and three double-byte characters, i stops at 4, since 4 + 2 passes 5.
    if (i + width > limit) break;
    i += width;
  }
  return std::string(text.substr(0, i));
}

std::string counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}
