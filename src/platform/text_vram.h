#pragma once
// The 80 x 25 text video memory: a 16-bit character code and a TextAttribute byte per cell,
// cell index (row - 1) * 80 + (column - 1). Plain data; frontends only read it.
#include <array>
#include <cstdint>

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextCells = kTextColumns * kTextRows;

// TextAttribute bits.
constexpr uint8_t kAttrVisible = 0x01;
constexpr uint8_t kAttrBlink = 0x02;
constexpr uint8_t kAttrReverse = 0x04;
constexpr uint8_t kAttrUnderline = 0x08;

struct TextVram {
  std::array<uint16_t, kTextCells> code{};
  std::array<uint8_t, kTextCells> attr{};
  uint64_t generation = 0;  // bumped on every write, so frontends can skip an unchanged screen

  TextVram() { clear(0x20, 0xE1); }
  void clear(uint16_t c, uint8_t a) {
    code.fill(c);
    attr.fill(a);
    ++generation;
  }
  static int index(int column, int row) { return (row - 1) * kTextColumns + (column - 1); }
  void set(int index, uint16_t c, uint8_t a) {
    code[index] = c;
    attr[index] = a;
    ++generation;
  }
};

// True for a Shift-JIS lead byte (81h-9Fh, E0h-FFh).
inline bool is_sjis_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }

// The cell code of a double-byte Shift-JIS character: its JIS row - 20h in the low byte and the
// column in the high byte (the right cell of the pair has bit 7 of the high byte set as well).
inline uint16_t sjis_cell_code(uint8_t lead, uint8_t trail) {
  int j1 = (lead <= 0x9F ? lead - 0x70 : lead - 0xB0) * 2;
  int j2;
  if (trail >= 0x9F) {
    j2 = trail - 0x7E;
  } else {
    j1 -= 1;
    j2 = (trail >= 0x80 ? trail - 1 : trail) - 0x1F;
  }
  return static_cast<uint16_t>(((j2 & 0xFF) << 8) | ((j1 - 0x20) & 0xFF));
}

// Colour number 0-7 of an attribute byte (bits 5-7: blue, red, green).
inline int attr_colour(uint8_t a) { return a >> 5; }
