/*
 * Turns one complete escape sequence into a TerminalReply, or into nothing when it is not an
 * answer known here. The character after ESC picks the branch: a palette colour, a graphics answer
 * or a control sequence, and the last is told apart by its final character and parameters. The
 * helpers check the text piece by piece, and nothing is kept between calls.
 */
#include "host/terminal/terminal_replies.h"

namespace {

// The decimal parameters of a control sequence's body ("12;3"); false on anything else.
bool numbers(std::string_view body, std::vector<int>* out) {
  int v = 0;
  bool any = false;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      // The test before multiplying stops v at 999999 at most, so a long row of digits can't
      // overflow; further digits are dropped.
      if (v < 100000) v = v * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      // An omitted parameter counts as 0: "12;;3" gives 12, 0, 3, and an empty body gives a single
      // 0.
      out->push_back(any ? v : 0);
      v = 0, any = false;
    } else {
      return false;
    }
  }
  out->push_back(any ? v : 0);
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One channel of "rgb:RRRR/GGGG/BBBB" (1 to 4 hex digits) scaled to 8 bits.
bool channel(std::string_view digits, uint32_t* out) {
  if (digits.empty() || digits.size() > 4) return false;
  uint32_t v = 0;
  for (char c : digits) {
    const int d = hex_digit(c);
    if (d < 0) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  // The largest value that many digits can hold, so short and long forms scale alike: "8" gives (8
  // * 255 + 7) / 15 = 136, or 0x88.
  const uint32_t top = (1u << (4 * digits.size())) - 1;
  *out = (v * 255 + top / 2) / top;
  return true;
}

// The text of a string sequence: between its introducer and BEL or ESC \.
std::string_view string_body(std::string_view s) {
  // Needs at least the two introducer characters, which the length test in parse_terminal_reply
  // ensures.
  s.remove_prefix(2);
  if (!s.empty() && s.back() == '\a') return s.substr(0, s.size() - 1);
  if (s.size() >= 2 && s.substr(s.size() - 2) == "\x1b\\") return s.substr(0, s.size() - 2);
  return s;
}

}  // namespace

std::optional<TerminalReply> parse_terminal_reply(std::string_view s) {
  if (s.size() < 3 || s[0] != '\x1b') return std::nullopt;
  TerminalReply r;
  if (s[1] == ']') {
    // "4;N;rgb:RRRR/GGGG/BBBB"
    std::string_view body = string_body(s);
    if (body.substr(0, 2) != "4;") return std::nullopt;
    body.remove_prefix(2);
    const std::size_t semi = body.find(';');
    std::vector<int> n;
    if (semi == std::string_view::npos || !numbers(body.substr(0, semi), &n) || n.size() != 1 || n[0] > 255)
      return std::nullopt;
    std::string_view colour = body.substr(semi + 1);
    if (colour.substr(0, 4) != "rgb:") return std::nullopt;
    colour.remove_prefix(4);
    // A third slash would end up in the blue part and fail there as no hex digit.
    const std::size_t s1 = colour.find('/'), s2 = colour.find('/', s1 == std::string_view::npos ? 0 : s1 + 1);
    if (s1 == std::string_view::npos || s2 == std::string_view::npos) return std::nullopt;
    uint32_t red = 0, green = 0, blue = 0;
    if (!channel(colour.substr(0, s1), &red) || !channel(colour.substr(s1 + 1, s2 - s1 - 1), &green) ||
        !channel(colour.substr(s2 + 1), &blue))
      return std::nullopt;
    r.kind = ReplyKind::palette_colour;
    r.a = n[0];
    r.rgb = red << 16 | green << 8 | blue;
    return r;
  }
  if (s[1] == '_') {
    // "Gi=ID;OK" or "Gi=ID;ERROR..."
    const std::string_view body = string_body(s);
    if (body.empty() || body[0] != 'G') return std::nullopt;
    const std::size_t semi = body.find(';');
    r.kind = ReplyKind::graphics;
    // An error is still a reply, with a = 0, so a refusal can be told from silence.
    r.a = semi != std::string_view::npos && body.substr(semi + 1, 2) == "OK";
    return r;
  }
  if (s[1] != '[') return std::nullopt;
  const char final = s.back();
  // With three characters or more the length can't go below zero; "ESC [ c" has an empty body.
  std::string_view body = s.substr(2, s.size() - 3);
  if (final == 'c' && !body.empty() && body[0] == '?') {
    r.kind = ReplyKind::device_attributes;
    if (!numbers(body.substr(1), &r.values)) return std::nullopt;
    return r;
  }
  std::vector<int> n;
  if (final == 'R' && numbers(body, &n) && n.size() == 2 && n[0] >= 2) {
    r.kind = ReplyKind::cursor_position;
    r.a = n[0], r.b = n[1];
    return r;
  }
  // n is still empty here, because the test above fills it just for a final 'R'. "6;16;8" means
  // cells 16 pixels high and 8 wide.
  if (final == 't' && numbers(body, &n) && n.size() == 3 && n[0] == 6) {
    r.kind = ReplyKind::cell_size;
    r.a = n[1], r.b = n[2];
    return r;
  }
  return std::nullopt;
}
