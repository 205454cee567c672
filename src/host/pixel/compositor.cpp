#include "host/pixel/compositor.h"

#include "host/encoding.h"
#include "platform/machine.h"

Rgb8 text_colour_rgb(int colour) {
  // Colour bits: 1 blue, 2 red, 4 green.
  return Rgb8{static_cast<uint8_t>(colour & 2 ? 255 : 0), static_cast<uint8_t>(colour & 4 ? 255 : 0),
              static_cast<uint8_t>(colour & 1 ? 255 : 0)};
}

Rgb8 palette_rgb(const Rgb4& c) {
  return Rgb8{static_cast<uint8_t>((c.r & 15) * 17), static_cast<uint8_t>((c.g & 15) * 17),
              static_cast<uint8_t>((c.b & 15) * 17)};
}

Rgb8 graphics_rgb(const GraphicsPlanes& g, int x, int y) {
  if (!g.shown) return Rgb8{};
  return palette_rgb(g.palette[g.at(x, y)]);
}

void cell_glyph_rows(GlyphFont& font, uint16_t cell_code, uint8_t rows[16]) {
  for (int r = 0; r < 16; ++r) rows[r] = 0;
  const CellKind kind = cell_kind(cell_code);
  if (kind == CellKind::wide_left || kind == CellKind::wide_right) {
    // A double-byte character: its two cells show the left and right halves of one glyph.
    const Glyph& g = font.double_byte_glyph(cell_code);
    const int shift = kind == CellKind::wide_right ? 0 : 8;
    for (int r = 0; r < 16; ++r) rows[r] = static_cast<uint8_t>(g.rows[r] >> shift);
    return;
  }
  const char32_t ch = cell_to_unicode(cell_code);
  if (ch == U' ') return;
  const Glyph& g = font.glyph(ch);
  if (g.width == 0) return;
  // One cell shows the glyph's left eight columns (a narrow glyph is all there is).
  for (int r = 0; r < 16; ++r) rows[r] = static_cast<uint8_t>(g.rows[r] >> 8);
}

void compose_screen(const Machine& machine, GlyphFont& font, RgbImage* out) {
  out->width = kGraphicsWidth;
  out->height = kGraphicsHeight;
  out->rgb.resize(static_cast<std::size_t>(kGraphicsWidth) * kGraphicsHeight * 3);
  const GraphicsPlanes& g = machine.graphics;
  Rgb8 pal[16];
  for (int i = 0; i < 16; ++i) pal[i] = g.shown ? palette_rgb(g.palette[i]) : Rgb8{};

  uint8_t* p = out->rgb.data();
  for (int y = 0; y < kGraphicsHeight; ++y) {
    const uint8_t* src = &g.pixel[static_cast<std::size_t>(y) * kGraphicsWidth];
    for (int x = 0; x < kGraphicsWidth; ++x) {
      const Rgb8 c = pal[src[x] & 15];
      *p++ = c.r;
      *p++ = c.g;
      *p++ = c.b;
    }
  }

  const TextVram& t = machine.text;
  for (int i = 0; i < kTextCells; ++i) {
    const uint8_t a = t.attr[i];
    if (!(a & kAttrVisible)) continue;
    uint8_t rows[16];
    cell_glyph_rows(font, t.code[i], rows);
    if (a & kAttrUnderline) rows[15] = 0xFF;
    const uint8_t flip = (a & kAttrReverse) ? 0xFF : 0x00;
    const Rgb8 colour = text_colour_rgb(attr_colour(a));
    const int x0 = (i % kTextColumns) * 8, y0 = (i / kTextColumns) * 16;
    for (int r = 0; r < 16; ++r) {
      const uint8_t bits = rows[r] ^ flip;
      if (!bits) continue;
      uint8_t* row = &out->rgb[(static_cast<std::size_t>(y0 + r) * kGraphicsWidth + x0) * 3];
      for (int b = 0; b < 8; ++b) {
        if (bits & (0x80 >> b)) {
          row[b * 3] = colour.r;
          row[b * 3 + 1] = colour.g;
          row[b * 3 + 2] = colour.b;
        }
      }
    }
  }
}
