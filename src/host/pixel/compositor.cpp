/*
 * Builds the RGB picture in two layers: compose_cells copies the graphics pixels through the
 * palette, then paints the lit text pixels over them. PictureUpdater remembers the palette,
 * display switch and text it composed last, derives from them and the dirty list which rectangles
 * to compose again, and reports those whose pixels differ afterwards. Everything is done in whole
 * 8 x 16 cells, because a cell's text can only be drawn again over freshly copied graphics.
 */
#include "host/pixel/compositor.h"

#include <algorithm>
#include <cstring>

#include "host/encoding.h"
#include "platform/machine.h"

// Only the low three bits count: colour 6 is red plus green, so yellow (255, 255, 0).
Rgb8 text_colour_rgb(int colour) {
  // Colour bits: 1 blue, 2 red, 4 green.
  return Rgb8{static_cast<uint8_t>(colour & 2 ? 255 : 0), static_cast<uint8_t>(colour & 4 ? 255 : 0),
              static_cast<uint8_t>(colour & 1 ? 255 : 0)};
}

// 17 is 255 / 15, so 0 stays 0, 8 becomes 136 and 15 becomes 255. The mask keeps the product
// within a byte.
Rgb8 palette_rgb(const Rgb4& c) {
  return Rgb8{static_cast<uint8_t>((c.r & 15) * 17), static_cast<uint8_t>((c.g & 15) * 17),
              static_cast<uint8_t>((c.b & 15) * 17)};
}

Rgb8 graphics_rgb(const GraphicsPlanes& g, int x, int y) {
  if (!g.shown) return Rgb8{};
  return palette_rgb(g.palette[g.at(x, y)]);
}

void cell_glyph_rows(GlyphFont& font, uint16_t cell_code, uint8_t rows[16]) {
  // Cleared first, since the space and a character without a glyph return early and must leave the
  // cell blank.
  for (int r = 0; r < 16; ++r) rows[r] = 0;
  const CellKind kind = cell_kind(cell_code);
  if (kind == CellKind::wide_left || kind == CellKind::wide_right) {
    // A double-byte character: its two cells show the left and right halves of one glyph.
    const Glyph& g = font.double_byte_glyph(cell_code);
    // The left half is the high byte of each 16-pixel row, the right half the low byte that the
    // cast keeps.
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

namespace {

// The rectangle grown to whole text cells and clipped to the picture.
PixelRect cell_aligned(const PixelRect& r) {
  // Pixel (13, 20) alone grows to x 8-15, y 16-31. A rectangle wholly beyond the right or bottom
  // edge comes out with its first corner past its second, which compose_cells takes as nothing to
  // do.
  PixelRect c;
  c.x1 = std::max(0, r.x1) / 8 * 8;
  c.y1 = std::max(0, r.y1) / 16 * 16;
  c.x2 = std::min(kGraphicsWidth - 1, r.x2 / 8 * 8 + 7);
  c.y2 = std::min(kGraphicsHeight - 1, r.y2 / 16 * 16 + 15);
  return c;
}

// Corners are inclusive, hence <=: x 0-7 and x 8-15 are neighbours and do not overlap.
bool overlap(const PixelRect& a, const PixelRect& b) {
  return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// Joins the rectangles that overlap (the clock's hands and its digits), so that no pixel is
// composed twice.
void join_overlapping(std::vector<PixelRect>* rects) {
  for (std::size_t i = 0; i < rects->size(); ++i) {
    for (std::size_t j = i + 1; j < rects->size();) {
      PixelRect& a = (*rects)[i];
      const PixelRect& b = (*rects)[j];
      if (!overlap(a, b)) {
        ++j;
        continue;
      }
      // The join is the bounding box, so it may take in cells that neither rectangle had. It is
      // stored before the erase, which invalidates b.
      a = {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
      rects->erase(rects->begin() + static_cast<std::ptrdiff_t>(j));
      // The grown rectangle may now reach later ones that were already passed over, so they are
      // tested again.
      j = i + 1;
    }
  }
}

}  // namespace

// *out must already have its full size; nothing here resizes it.
void compose_cells(const Machine& machine, GlyphFont& font, const PixelRect& area, RgbImage* out) {
  const PixelRect a = cell_aligned(area);
  if (a.x1 > a.x2 || a.y1 > a.y2) return;
  const GraphicsPlanes& g = machine.graphics;
  // Converted once per call, leaving one table lookup per pixel. With the graphics display off all
  // entries are black, and the text is still drawn.
  Rgb8 pal[16];
  for (int i = 0; i < 16; ++i) pal[i] = g.shown ? palette_rgb(g.palette[i]) : Rgb8{};

  for (int y = a.y1; y <= a.y2; ++y) {
    const uint8_t* src = &g.pixel[static_cast<std::size_t>(y) * kGraphicsWidth];
    uint8_t* p = &out->rgb[(static_cast<std::size_t>(y) * kGraphicsWidth + a.x1) * 3];
    for (int x = a.x1; x <= a.x2; ++x) {
      const Rgb8 c = pal[src[x] & 15];
      *p++ = c.r;
      *p++ = c.g;
      *p++ = c.b;
    }
  }

  const TextVram& t = machine.text;
  for (int row = a.y1 / 16; row <= a.y2 / 16; ++row) {
    for (int column = a.x1 / 8; column <= a.x2 / 8; ++column) {
      const int i = row * kTextColumns + column;
      const uint8_t attr = t.attr[i];
      // The graphics copied above stay as this cell's picture.
      if (!(attr & kAttrVisible)) continue;
      uint8_t rows[16];
      cell_glyph_rows(font, t.code[i], rows);
      // Set before the reversal, so in a reverse cell the underline becomes the row where the
      // graphics show through.
      if (attr & kAttrUnderline) rows[15] = 0xFF;
      const uint8_t flip = (attr & kAttrReverse) ? 0xFF : 0x00;
      const Rgb8 colour = text_colour_rgb(attr_colour(attr));
      const int x0 = column * 8, y0 = row * 16;
      for (int r = 0; r < 16; ++r) {
        // A row 3Ch in a reverse cell becomes C3h: the pixels around the glyph take the text
        // colour.
        const uint8_t bits = rows[r] ^ flip;
        if (!bits) continue;
        uint8_t* line = &out->rgb[(static_cast<std::size_t>(y0 + r) * kGraphicsWidth + x0) * 3];
        for (int b = 0; b < 8; ++b) {
          if (bits & (0x80 >> b)) {
            line[b * 3] = colour.r;
            line[b * 3 + 1] = colour.g;
            line[b * 3 + 2] = colour.b;
          }
        }
      }
    }
  }
}

void compose_screen(const Machine& machine, GlyphFont& font, RgbImage* out) {
  out->width = kGraphicsWidth;
  out->height = kGraphicsHeight;
  // Sized before composing, as compose_cells writes straight into the buffer. The default
  // PixelRect below covers the whole picture.
  out->rgb.resize(static_cast<std::size_t>(kGraphicsWidth) * kGraphicsHeight * 3);
  compose_cells(machine, font, PixelRect{}, out);
}

void PictureUpdater::update(Machine& machine, GlyphFont& font, RgbImage* picture,
                            std::vector<PixelRect>* changed) {
  changed->clear();
  GraphicsPlanes& g = machine.graphics;
  const TextVram& t = machine.text;
  // A new palette or display switch can alter any pixel without a dirty rectangle, and a picture
  // of another size holds nothing to build on.
  const bool whole = !valid_ || g.shown != shown_ || g.palette != palette_ ||
                     picture->rgb.size() != static_cast<std::size_t>(kGraphicsWidth) * kGraphicsHeight * 3;
  if (whole) {
    compose_screen(machine, font, picture);
    changed->push_back(PixelRect{});
  } else {
    for (int i = 0; i < g.dirty_count; ++i)
      changed->push_back(cell_aligned({g.dirty[i].x1, g.dirty[i].y1, g.dirty[i].x2, g.dirty[i].y2}));
    // The text cells that differ from the ones composed last, one run per row.
    for (int row = 0; row < kTextRows && t.generation != text_generation_; ++row) {
      // The run goes from the first to the last differing cell, unchanged ones between them
      // included: columns 3 and 10 give x 24-87.
      int first = -1, last = -1;
      for (int column = 0; column < kTextColumns; ++column) {
        const int i = row * kTextColumns + column;
        if (t.code[i] == codes_[i] && t.attr[i] == attrs_[i]) continue;
        if (first < 0) first = column;
        last = column;
      }
      if (first >= 0) changed->push_back({first * 8, row * 16, last * 8 + 7, row * 16 + 15});
    }
    join_overlapping(changed);
    // A rectangle whose pixels came out as they were (the pointer hidden and shown again by
    // the tick) is left out: the window then has nothing to send for it.
    std::size_t kept = 0;
    // Filters in place: kept never passes the element being read, so only entries already handled
    // are overwritten.
    for (const PixelRect& r : *changed) {
      const std::size_t row_bytes = static_cast<std::size_t>(r.x2 - r.x1 + 1) * 3;
      before_.clear();
      for (int y = r.y1; y <= r.y2; ++y) {
        const uint8_t* p = &picture->rgb[(static_cast<std::size_t>(y) * kGraphicsWidth + r.x1) * 3];
        before_.insert(before_.end(), p, p + row_bytes);
      }
      // r already lies on cell borders, so the pixels saved in before_ are all that this call can
      // change.
      compose_cells(machine, font, r, picture);
      bool same = true;
      for (int y = r.y1; y <= r.y2 && same; ++y)
        same = std::memcmp(&picture->rgb[(static_cast<std::size_t>(y) * kGraphicsWidth + r.x1) * 3],
                           &before_[static_cast<std::size_t>(y - r.y1) * row_bytes], row_bytes) == 0;
      if (!same) (*changed)[kept++] = r;
    }
    changed->resize(kept);
  }
  // Cleared only now that the rectangles have been used; a whole composition covers them as well.
  g.clear_dirty();
  valid_ = true;
  shown_ = g.shown;
  palette_ = g.palette;
  // The test for empty fills the copies on the first update even if the text generation still
  // equals the initial 0. Later updates index them cell by cell.
  if (t.generation != text_generation_ || codes_.empty()) {
    codes_.assign(t.code.begin(), t.code.end());
    attrs_.assign(t.attr.begin(), t.attr.end());
    text_generation_ = t.generation;
  }
}
