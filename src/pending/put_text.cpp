// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"
#include "startup/header_links.h"

void put_text(Context& ctx, int column, int row, int attr, const char* text) {
  const int colour = attr & 7;
  // The colour is attr modulo 8 and the style comes from its group of eight: attr 10 gives colour
  // 2 and style 5, so the byte is 0x45.
  const uint8_t style = attr >= 24 ? 0x07 : attr >= 16 ? 0x03 : attr >= 8 ? 0x05 : 0x01;
  const uint8_t a = static_cast<uint8_t>(colour * 32 + style);
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0 && column <= 80 && row >= 1 && row <= 25) {
    unsigned lead = p[0];
    if (((lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0) && p[1] != 0) {
      unsigned trail = p[1];
      // Turns Shift JIS into JIS row and column bytes: 0x88 0x9F gives 0x30 and 0x21, stored as
      // 0x2110.
      unsigned j1 = (lead <= 0x9F ? lead - 0x70 : lead - 0xB0) * 2, j2;
      if (trail >= 0x9F) {
        j2 = trail - 0x7E;
      } else {
        j1 -= 1;
        // Trail bytes skip 0x7F, so those from 0x80 up move down by one.
        j2 = trail - 0x1F - (trail >= 0x80 ? 1 : 0);
      }
      uint16_t code = static_cast<uint16_t>(((j1 - 0x20) & 0xFF) | (j2 << 8));
      ctx.machine.text.set(TextVram::index(column, row), code, a);
      // Bit 15 marks the right half, which is dropped when the left half stands in column 80.
      if (column + 1 <= 80) ctx.machine.text.set(TextVram::index(column + 1, row), code | 0x8000, a);
      column += 2;
      p += 2;
    } else {
      ctx.machine.text.set(TextVram::index(column, row), lead, a);
      ++column;
      ++p;
    }
  }
}
