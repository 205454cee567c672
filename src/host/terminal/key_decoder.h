#pragma once
// Turns the bytes a terminal sends into the machine's keys: escape sequences of xterm, VTE,
// rxvt and the Linux console looked up in a table, SGR mouse reports, and typed UTF-8 as
// Shift-JIS (both bytes of a double-byte character together; a character that Shift-JIS cannot
// hold as the mark 〓). A lone ESC is told from the start
// of a sequence by a short timeout: the caller asks flush_pending() when no byte followed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/terminal/terminal_replies.h"
#include "platform/keyboard.h"

enum class TerminalFamily : uint8_t { xterm, rxvt, linux_console };

// The family whose Shift+F-key numbering a TERM value implies (xterm and VTE share one).
TerminalFamily terminal_family(const char* term);

struct MouseReport {
  int column = 0, row = 0;  // 1-based cell
  int button = 0;           // 0 left, 1 middle, 2 right, 3 none (motion only), 4 wheel
  bool press = false;       // false: release (or motion with no button)
  bool motion = false;
};

struct DecodedInput {
  std::vector<KeyPress> keys;      // machine keys in order
  std::vector<MouseReport> mouse;  // mouse reports in order
  std::vector<TerminalReply> replies;  // the terminal's answers to questions, in order
};

class KeyDecoder {
 public:
  explicit KeyDecoder(TerminalFamily family = TerminalFamily::xterm) : family_(family) {}

  // Sequences the terminal's own description gives for keys (each starting with ESC): they are
  // known before the built-in table, also where that table has no such form.
  void set_terminal_keys(std::vector<std::pair<std::string, KeyPress>> keys) { terminal_keys_ = std::move(keys); }

  // Decodes what it can of the buffered bytes plus these; an unfinished sequence or UTF-8
  // character stays buffered.
  void feed(std::string_view bytes, DecodedInput* out);
  // True while bytes are buffered (then the caller waits a short time for more).
  bool pending() const { return !buffer_.empty(); }
  // No more bytes came: a buffered ESC is the ESC key, and whatever follows it is decoded afresh.
  void flush_pending(DecodedInput* out);

 private:
  // Decodes the input at the start of s; returns the bytes used, 0 when more are needed (with
  // final set, an unfinished piece is decoded as far as it goes instead).
  std::size_t decode_one(std::string_view s, DecodedInput* out, bool final);
  void decode(DecodedInput* out, bool final);

  // The terminal's own key at the start of s: its length, 0 when s may still become one (more
  // bytes are needed), npos when it is none.
  std::size_t terminal_key(std::string_view s, bool final, DecodedInput* out) const;

  TerminalFamily family_;
  std::vector<std::pair<std::string, KeyPress>> terminal_keys_;
  std::string buffer_;
};

// The machine key of a complete escape sequence (ESC included) for the family; none when the
// sequence is no key of the machine (it is then dropped).
std::optional<KeyPress> lookup_key_sequence(std::string_view sequence, TerminalFamily family);
