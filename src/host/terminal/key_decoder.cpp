#include "host/terminal/key_decoder.h"

#include <cstring>
#include <optional>
#include <utility>

#include "host/encoding.h"

namespace {

struct KeySequence {
  const char* sequence;  // after the ESC
  KeyPress key;
};

constexpr KeyPress kUp = machine_key(MachineKey::up), kDown = machine_key(MachineKey::down);
constexpr KeyPress kLeft = machine_key(MachineKey::left), kRight = machine_key(MachineKey::right);
constexpr KeyPress kIns = machine_key(MachineKey::ins), kDel = machine_key(MachineKey::del);
constexpr KeyPress kRollUp = machine_key(MachineKey::roll_up), kRollDown = machine_key(MachineKey::roll_down);
constexpr KeyPress kHome = machine_key(MachineKey::home_clr), kHelp = machine_key(MachineKey::help);

// f･1 .. f･10 (n = 0 .. 9), and with SHIFT.
constexpr KeyPress function_key(int n, bool shift = false) {
  return machine_key(static_cast<MachineKey>(static_cast<int>(MachineKey::f1) + n), shift);
}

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
    {"OP", function_key(0)},
    {"OQ", function_key(1)},
    {"OR", function_key(2)},
    {"OS", function_key(3)},
    {"[11~", function_key(0)},
    {"[12~", function_key(1)},
    {"[13~", function_key(2)},
    {"[14~", function_key(3)},
    {"[[A", function_key(0)},
    {"[[B", function_key(1)},
    {"[[C", function_key(2)},
    {"[[D", function_key(3)},
    {"[[E", function_key(4)},
    {"[15~", function_key(4)},
    {"[17~", function_key(5)},
    {"[18~", function_key(6)},
    {"[19~", function_key(7)},
    {"[20~", function_key(8)},
    {"[21~", function_key(9)},
    // Shift+F1-F10 with the modifier parameter (xterm, VTE, tmux), and xterm's older SS3 form
    {"[1;2P", function_key(0, true)},
    {"[1;2Q", function_key(1, true)},
    {"[1;2R", function_key(2, true)},
    {"[1;2S", function_key(3, true)},
    {"O2P", function_key(0, true)},
    {"O2Q", function_key(1, true)},
    {"O2R", function_key(2, true)},
    {"O2S", function_key(3, true)},
    {"[11;2~", function_key(0, true)},
    {"[12;2~", function_key(1, true)},
    {"[13;2~", function_key(2, true)},
    {"[14;2~", function_key(3, true)},
    {"[15;2~", function_key(4, true)},
    {"[17;2~", function_key(5, true)},
    {"[18;2~", function_key(6, true)},
    {"[19;2~", function_key(7, true)},
    {"[20;2~", function_key(8, true)},
    {"[21;2~", function_key(9, true)},
    // rxvt's shifted function keys with "$"
    {"[11$", function_key(0, true)},
    {"[12$", function_key(1, true)},
    {"[13$", function_key(2, true)},
    {"[14$", function_key(3, true)},
    {"[15$", function_key(4, true)},
    {"[17$", function_key(5, true)},
    {"[18$", function_key(6, true)},
    {"[19$", function_key(7, true)},
    {"[20$", function_key(8, true)},
    {"[21$", function_key(9, true)},
};

// xterm and VTE: F11 is HELP.
constexpr KeySequence kXtermKeys[] = {{"[23~", kHelp}};

// rxvt: Shift+F1 and Shift+F2 send what F11 and F12 send, Shift+F3.. F13 onwards.
constexpr KeySequence kRxvtKeys[] = {
    {"[23~", function_key(0, true)}, {"[24~", function_key(1, true)}, {"[25~", function_key(2, true)},
    {"[26~", function_key(3, true)}, {"[28~", function_key(4, true)}, {"[29~", function_key(5, true)},
    {"[31~", function_key(6, true)}, {"[32~", function_key(7, true)}, {"[33~", function_key(8, true)},
    {"[34~", function_key(9, true)},
};

// The Linux console: Shift+F1 is F13 and so on up to Shift+F8 (Shift+F9 and F10 send nothing).
constexpr KeySequence kLinuxKeys[] = {
    {"[23~", kHelp},
    {"[25~", function_key(0, true)},
    {"[26~", function_key(1, true)},
    {"[28~", function_key(2, true)},
    {"[29~", function_key(3, true)},
    {"[31~", function_key(4, true)},
    {"[32~", function_key(5, true)},
    {"[33~", function_key(6, true)},
    {"[34~", function_key(7, true)},
};

template <std::size_t N>
std::optional<KeyPress> find_in(const KeySequence (&table)[N], std::string_view body) {
  for (const KeySequence& k : table)
    if (body == k.sequence) return k.key;
  return std::nullopt;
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
  if (kind == ']' || kind == '_') {
    // A string (an answer of the terminal): up to BEL or ESC backslash.
    for (std::size_t i = 2; i < s.size(); ++i) {
      if (s[i] == '\a') return i + 1;
      if (s[i] == '\x1b') return i + 1 < s.size() ? (s[i + 1] == '\\' ? i + 2 : i) : 0;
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

// A byte below 80h as the key that sends it: RETURN, TAB, BS and ESC are keys of their own (ESC
// alone is told apart before this), everything else is a character, control bytes included.
KeyPress plain_byte_key(unsigned char b) {
  switch (b) {
    case 0x0D:
      return machine_key(MachineKey::return_key);
    case 0x09:
      return machine_key(MachineKey::tab);
    case 0x08:
      return machine_key(MachineKey::backspace);
    default:
      return character_key(b);
  }
}

}  // namespace

TerminalFamily terminal_family(const char* term) {
  if (!term) return TerminalFamily::xterm;
  if (std::strncmp(term, "rxvt", 4) == 0) return TerminalFamily::rxvt;
  if (std::strcmp(term, "linux") == 0) return TerminalFamily::linux_console;
  return TerminalFamily::xterm;
}

std::optional<KeyPress> lookup_key_sequence(std::string_view seq, TerminalFamily family) {
  if (seq.size() < 2 || seq[0] != '\x1b') return std::nullopt;
  std::string_view body = seq.substr(1);
  std::optional<KeyPress> code = find_in(kCommonKeys, body);
  if (code) return code;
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
  if (code) return code;
  // Modifiers on a key: "[1;5A" is Ctrl+Up, "[15;6~" Ctrl+Shift+F5. Shift is kept for the keys
  // that have a shifted form; every other modifier gives the key itself.
  const std::size_t semi = body.find(';');
  if (body.size() < 5 || body[0] != '[' || semi == std::string_view::npos) return std::nullopt;
  const char final = body.back();
  int modifier = 0;
  for (std::size_t i = semi + 1; i + 1 < body.size(); ++i) {
    if (body[i] < '0' || body[i] > '9') return std::nullopt;
    modifier = modifier * 10 + (body[i] - '0');
    if (modifier > 255) return std::nullopt;
  }
  if (modifier < 2) return std::nullopt;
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
  if (shift && shifted != seq && (code = lookup_key_sequence(shifted, family))) return code;
  if (plain.find(';') != std::string::npos) return std::nullopt;
  return lookup_key_sequence(plain, family);
}

std::size_t KeyDecoder::terminal_key(std::string_view s, bool final, DecodedInput* out) const {
  bool may_become_one = false;
  for (const auto& [sequence, key] : terminal_keys_) {
    if (s.substr(0, sequence.size()) == sequence) {
      out->keys.push_back(key);
      return sequence.size();
    }
    if (!final && s.size() < sequence.size() && sequence.compare(0, s.size(), s) == 0) may_become_one = true;
  }
  return may_become_one ? 0 : std::string_view::npos;
}

std::size_t KeyDecoder::decode_one(std::string_view s, DecodedInput* out, bool final) {
  const unsigned char b = static_cast<unsigned char>(s[0]);
  if (b == 0x1B) {
    if (!terminal_keys_.empty()) {
      const std::size_t own = terminal_key(s, final, out);
      if (own != std::string_view::npos) return own;
    }
    std::size_t len = sequence_length(s);
    if (len == 0) {
      if (!final) return 0;
      // An answer of the terminal cut short is dropped, never typed.
      if (s.size() > 2 && (s[1] == ']' || s[1] == '_')) return s.size();
      len = 1;  // the ESC key, and what followed is read afresh
    }
    if (len == 1) {
      out->keys.push_back(machine_key(MachineKey::esc));
      return 1;
    }
    const std::string_view seq = s.substr(0, len);
    MouseReport m;
    if (std::optional<TerminalReply> reply = parse_terminal_reply(seq)) {
      out->replies.push_back(std::move(*reply));
    } else if (parse_sgr_mouse(seq, &m)) {
      out->mouse.push_back(m);
    } else {
      if (const std::optional<KeyPress> key = lookup_key_sequence(seq, family_)) out->keys.push_back(*key);
    }
    return len;
  }
  if (b == 0x7F) {
    out->keys.push_back(machine_key(MachineKey::backspace));
    return 1;
  }
  if (b < 0x80) {
    out->keys.push_back(plain_byte_key(b));
    return 1;
  }
  std::size_t pos = 0;
  bool complete = true;
  const char32_t ch = decode_utf8(s, &pos, &complete);
  if (!complete && !final) return 0;
  for (char c : typed_to_sjis(ch)) out->keys.push_back(character_key(static_cast<uint8_t>(c)));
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
  // A sequence that never ends must not swallow the keyboard (an answer of the terminal may be
  // longer than a key's sequence).
  if (buffer_.size() > 512) flush_pending(out);
}

void KeyDecoder::flush_pending(DecodedInput* out) {
  while (!buffer_.empty()) decode(out, true);
}
