#include "host/terminal/key_decoder.h"

#include <cstring>

#include "host/encoding.h"
#include "host/key_codes.h"

namespace {

using namespace host_keys;

struct KeySequence {
  const char* sequence;  // after the ESC
  uint8_t code;
};

// Sequences every family sends the same way. End and F11 both give HELP; PageDown is ROLL UP
// and PageUp ROLL DOWN, as the keys sit on the machine's keyboard.
constexpr KeySequence kCommonKeys[] = {
    // cursor keys, normal and application mode
    {"[A", kUp},
    {"[B", kDown},
    {"[C", kRight},
    {"[D", kLeft},
    {"OA", kUp},
    {"OB", kDown},
    {"OC", kRight},
    {"OD", kLeft},
    // editing keypad
    {"[2~", kIns},
    {"[3~", kDel},
    {"[5~", kRollDown},
    {"[6~", kRollUp},
    {"[1~", kHome},
    {"[7~", kHome},
    {"[H", kHome},
    {"OH", kHome},
    {"[4~", kHelp},
    {"[8~", kHelp},
    {"[F", kHelp},
    {"OF", kHelp},
    // F1-F4: xterm and VTE (SS3), rxvt and vt220 (CSI n ~), Linux console (CSI [ A-E)
    {"OP", kFunction[0]},
    {"OQ", kFunction[1]},
    {"OR", kFunction[2]},
    {"OS", kFunction[3]},
    {"[11~", kFunction[0]},
    {"[12~", kFunction[1]},
    {"[13~", kFunction[2]},
    {"[14~", kFunction[3]},
    {"[[A", kFunction[0]},
    {"[[B", kFunction[1]},
    {"[[C", kFunction[2]},
    {"[[D", kFunction[3]},
    {"[[E", kFunction[4]},
    {"[15~", kFunction[4]},
    {"[17~", kFunction[5]},
    {"[18~", kFunction[6]},
    {"[19~", kFunction[7]},
    {"[20~", kFunction[8]},
    {"[21~", kFunction[9]},
    // Shift+F1-F10 with the modifier parameter (xterm, VTE, tmux), and xterm's older SS3 form
    {"[1;2P", kShiftFunction[0]},
    {"[1;2Q", kShiftFunction[1]},
    {"[1;2R", kShiftFunction[2]},
    {"[1;2S", kShiftFunction[3]},
    {"O2P", kShiftFunction[0]},
    {"O2Q", kShiftFunction[1]},
    {"O2R", kShiftFunction[2]},
    {"O2S", kShiftFunction[3]},
    {"[11;2~", kShiftFunction[0]},
    {"[12;2~", kShiftFunction[1]},
    {"[13;2~", kShiftFunction[2]},
    {"[14;2~", kShiftFunction[3]},
    {"[15;2~", kShiftFunction[4]},
    {"[17;2~", kShiftFunction[5]},
    {"[18;2~", kShiftFunction[6]},
    {"[19;2~", kShiftFunction[7]},
    {"[20;2~", kShiftFunction[8]},
    {"[21;2~", kShiftFunction[9]},
    // rxvt's shifted function keys with "$"
    {"[11$", kShiftFunction[0]},
    {"[12$", kShiftFunction[1]},
    {"[13$", kShiftFunction[2]},
    {"[14$", kShiftFunction[3]},
    {"[15$", kShiftFunction[4]},
    {"[17$", kShiftFunction[5]},
    {"[18$", kShiftFunction[6]},
    {"[19$", kShiftFunction[7]},
    {"[20$", kShiftFunction[8]},
    {"[21$", kShiftFunction[9]},
};

// xterm and VTE: F11 is HELP.
constexpr KeySequence kXtermKeys[] = {{"[23~", kHelp}};

// rxvt: Shift+F1 and Shift+F2 send what F11 and F12 send, Shift+F3.. F13 onwards.
constexpr KeySequence kRxvtKeys[] = {
    {"[23~", kShiftFunction[0]}, {"[24~", kShiftFunction[1]}, {"[25~", kShiftFunction[2]},
    {"[26~", kShiftFunction[3]}, {"[28~", kShiftFunction[4]}, {"[29~", kShiftFunction[5]},
    {"[31~", kShiftFunction[6]}, {"[32~", kShiftFunction[7]}, {"[33~", kShiftFunction[8]},
    {"[34~", kShiftFunction[9]},
};

// The Linux console: Shift+F1 is F13 and so on up to Shift+F8 (Shift+F9 and F10 send nothing).
constexpr KeySequence kLinuxKeys[] = {
    {"[23~", kHelp},
    {"[25~", kShiftFunction[0]},
    {"[26~", kShiftFunction[1]},
    {"[28~", kShiftFunction[2]},
    {"[29~", kShiftFunction[3]},
    {"[31~", kShiftFunction[4]},
    {"[32~", kShiftFunction[5]},
    {"[33~", kShiftFunction[6]},
    {"[34~", kShiftFunction[7]},
};

template <std::size_t N>
int find_in(const KeySequence (&table)[N], std::string_view body) {
  for (const KeySequence& k : table)
    if (body == k.sequence) return k.code;
  return -1;
}

// Length of the escape sequence at the start of s (s[0] == ESC); 0 when unfinished, and for an
// ESC followed by a byte that starts no sequence, 1 (the ESC alone).
std::size_t sequence_length(std::string_view s) {
  if (s.size() < 2) return 0;
  const char kind = s[1];
  if (kind == '[') {
    std::size_t i = 2;
    if (i < s.size() && s[i] == '[') return s.size() > 3 ? 4 : 0;  // Linux console F1-F5
    for (; i < s.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(s[i]);
      if ((b >= 0x40 && b <= 0x7E) || b == '$') return i + 1;
      if (b < 0x20 || b > 0x7E) return i;  // broken: drop what came so far
    }
    return 0;
  }
  if (kind == 'O') {
    std::size_t i = 2;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i < s.size() ? i + 1 : 0;
  }
  return 1;
}

bool parse_sgr_mouse(std::string_view seq, MouseReport* m) {
  // ESC [ < b ; x ; y M|m
  if (seq.size() < 9 || seq[2] != '<') return false;
  int values[3] = {0, 0, 0};
  int n = 0;
  std::size_t i = 3;
  for (; i + 1 < seq.size() && n < 3; ++i) {
    const char c = seq[i];
    if (c >= '0' && c <= '9') {
      if (values[n] < 100000) values[n] = values[n] * 10 + (c - '0');
    } else if (c == ';') {
      ++n;
    } else {
      return false;
    }
  }
  if (n != 2) return false;
  const char final = seq.back();
  const int b = values[0];
  m->column = values[1];
  m->row = values[2];
  m->motion = (b & 32) != 0;
  m->press = final == 'M';
  if (b & 64)
    m->button = 4;
  else
    m->button = b & 3;
  return true;
}

}  // namespace

TerminalFamily terminal_family(const char* term) {
  if (!term) return TerminalFamily::xterm;
  if (std::strncmp(term, "rxvt", 4) == 0) return TerminalFamily::rxvt;
  if (std::strcmp(term, "linux") == 0) return TerminalFamily::linux_console;
  return TerminalFamily::xterm;
}

int lookup_key_sequence(std::string_view seq, TerminalFamily family) {
  if (seq.size() < 2 || seq[0] != '\x1b') return -1;
  std::string_view body = seq.substr(1);
  int code = find_in(kCommonKeys, body);
  if (code >= 0) return code;
  switch (family) {
    case TerminalFamily::xterm:
      code = find_in(kXtermKeys, body);
      break;
    case TerminalFamily::rxvt:
      code = find_in(kRxvtKeys, body);
      break;
    case TerminalFamily::linux_console:
      code = find_in(kLinuxKeys, body);
      break;
  }
  if (code >= 0) return code;
  // Modifiers on a key: "[1;5A" is Ctrl+Up, "[15;6~" Ctrl+Shift+F5. Shift is kept for the keys
  // that have a shifted form; every other modifier gives the key itself.
  const std::size_t semi = body.find(';');
  if (body.size() < 5 || body[0] != '[' || semi == std::string_view::npos) return -1;
  const char final = body.back();
  int modifier = 0;
  for (std::size_t i = semi + 1; i + 1 < body.size(); ++i) {
    if (body[i] < '0' || body[i] > '9') return -1;
    modifier = modifier * 10 + (body[i] - '0');
    if (modifier > 255) return -1;
  }
  if (modifier < 2) return -1;
  const bool shift = ((modifier - 1) & 1) != 0;
  const std::string first(body.substr(1, semi - 1));
  std::string shifted, plain;
  if (final == '~') {
    shifted = "\x1b[" + first + ";2~";
    plain = "\x1b[" + first + "~";
  } else {
    shifted = std::string("\x1b[1;2") + final;
    // F1-F4 without Shift are SS3 sequences.
    plain = std::string(final >= 'P' && final <= 'S' ? "\x1bO" : "\x1b[") + final;
  }
  if (shift && shifted != seq && (code = lookup_key_sequence(shifted, family)) >= 0) return code;
  if (plain.find(';') != std::string::npos) return -1;
  return lookup_key_sequence(plain, family);
}

std::size_t KeyDecoder::decode_one(std::string_view s, DecodedInput* out, bool final) {
  const unsigned char b = static_cast<unsigned char>(s[0]);
  if (b == 0x1B) {
    std::size_t len = sequence_length(s);
    if (len == 0) {
      if (!final) return 0;
      len = 1;  // the ESC key, and what followed is read afresh
    }
    if (len == 1) {
      out->keys += '\x1b';
      return 1;
    }
    const std::string_view seq = s.substr(0, len);
    MouseReport m;
    if (parse_sgr_mouse(seq, &m)) {
      out->mouse.push_back(m);
    } else {
      const int code = lookup_key_sequence(seq, family_);
      if (code >= 0) out->keys += static_cast<char>(code);
    }
    return len;
  }
  if (b == 0x7F) {
    out->keys += static_cast<char>(kBackspace);
    return 1;
  }
  if (b < 0x80) {
    out->keys += static_cast<char>(b);
    return 1;
  }
  std::size_t pos = 0;
  bool complete = true;
  const char32_t ch = decode_utf8(s, &pos, &complete);
  if (!complete && !final) return 0;
  if (ch != 0xFFFD) out->keys += unicode_to_sjis(ch);
  return pos;
}

void KeyDecoder::decode(DecodedInput* out, bool final) {
  std::size_t used = 0;
  while (used < buffer_.size()) {
    const std::size_t n = decode_one(std::string_view(buffer_).substr(used), out, final);
    if (n == 0) break;
    used += n;
    // Only the first unfinished piece is forced; what follows it may be complete input.
    final = false;
  }
  buffer_.erase(0, used);
}

void KeyDecoder::feed(std::string_view bytes, DecodedInput* out) {
  buffer_.append(bytes);
  decode(out, false);
  // A sequence that never ends must not swallow the keyboard.
  if (buffer_.size() > 64) flush_pending(out);
}

void KeyDecoder::flush_pending(DecodedInput* out) {
  while (!buffer_.empty()) decode(out, true);
}
