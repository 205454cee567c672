#pragma once
// The answers a terminal sends to the questions the terminal frontend asks after its first
// frame: where the cursor is (CPR, after a character of ambiguous width), what the terminal is
// (primary device attributes: 4 among them is sixel graphics), the size of a cell in pixels, a
// palette colour (OSC 4) and the kitty graphics protocol's answer. They arrive among the keys,
// late or never; the key decoder hands them over instead of taking them as keys.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

enum class ReplyKind : uint8_t { cursor_position, device_attributes, cell_size, palette_colour, graphics };

struct TerminalReply {
  ReplyKind kind = ReplyKind::cursor_position;
  // cursor_position: row and column (1-based); cell_size: height and width in pixels;
  // palette_colour: the colour's number; graphics: 1 when the terminal said OK.
  int a = 0, b = 0;
  uint32_t rgb = 0;         // palette_colour: 0xRRGGBB
  std::vector<int> values;  // device_attributes: the parameters after "?"
  bool operator==(const TerminalReply&) const = default;
};

// The reply that a complete escape sequence (ESC included) is, if any. A cursor position in row
// 1 is never taken as one: "ESC [ 1 ; 2 R" is also Shift+F3.
std::optional<TerminalReply> parse_terminal_reply(std::string_view sequence);
