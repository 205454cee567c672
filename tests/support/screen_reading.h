#pragma once
// Reading the text VRAM back in tests: single-byte cells as their characters, a half-width
// two-byte glyph (cell low byte 09h) as its ASCII character.
#include <string>

#include "platform/text_vram.h"

inline std::string screen_cells(const TextVram& text, int column, int row, int count) {
  std::string s;
  for (int c = column; c < column + count; ++c) {
    const uint16_t code = text.code[TextVram::index(c, row)];
    s += (code & 0xFF) == 0x09 ? static_cast<char>(code >> 8 & 0x7F) : static_cast<char>(code & 0xFF);
  }
  return s;
}

inline uint8_t screen_attr(const TextVram& text, int column, int row) {
  return text.attr[TextVram::index(column, row)];
}
