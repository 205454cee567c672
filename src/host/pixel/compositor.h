#pragma once
// The 640 x 400 picture of the machine's screen: the graphics planes through the palette, the
// text layer on top. A lit text pixel shows the cell's text colour, an unlit one lets the
// graphics show through; a reverse cell swaps the two (the cell is filled with the text colour and
// the glyph shows the graphics beneath). Blink is shown as on; a cell without the visible bit
// shows only the graphics.
#include <cstdint>
#include <vector>

#include "host/pixel/font.h"
#include "platform/graphics.h"

struct Machine;

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

struct RgbImage {
  int width = kGraphicsWidth;
  int height = kGraphicsHeight;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom
  Rgb8 at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return Rgb8{rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// The fixed colour of text colour number 0-7 (0 black, 1 blue, 2 red, ... 7 white).
Rgb8 text_colour_rgb(int colour);
// A palette entry with its 4-bit components scaled to 8 bits.
Rgb8 palette_rgb(const Rgb4& c);
// The graphics colour at a pixel (black while the graphics display is off).
Rgb8 graphics_rgb(const GraphicsPlanes& g, int x, int y);

// The 16 pixel rows (8 pixels each, bit 7 = leftmost) that the text layer lights in a cell:
// the glyph's part for this cell, before reverse and the visible bit are applied.
void cell_glyph_rows(GlyphFont& font, uint16_t cell_code, uint8_t rows[16]);

// Composes the whole picture.
void compose_screen(const Machine& machine, GlyphFont& font, RgbImage* out);

// A rectangle of picture pixels, both corners included.
struct PixelRect {
  int x1 = 0, y1 = 0, x2 = kGraphicsWidth - 1, y2 = kGraphicsHeight - 1;
};

// Composes the text cells that the rectangle touches, whole, into a picture of full size
// (the rest of the picture stays as it is).
void compose_cells(const Machine& machine, GlyphFont& font, const PixelRect& area, RgbImage* out);

// Keeps a picture up to date for a frontend that shows it again and again (the window): only
// the cells under the graphics planes' dirty rectangles (which it takes from the planes, as
// the terminal frontend does) and the text cells that changed are composed again. A change of
// palette or graphics display, or the first update, composes everything.
class PictureUpdater {
 public:
  // Brings *picture up to date with the machine and sets *changed to the rectangles whose
  // pixels changed (none when the picture was already current).
  void update(Machine& machine, GlyphFont& font, RgbImage* picture, std::vector<PixelRect>* changed);
  // The next update composes everything.
  void invalidate() { valid_ = false; }

 private:
  bool valid_ = false;
  bool shown_ = false;
  Palette palette_{};
  uint64_t text_generation_ = 0;
  std::vector<uint16_t> codes_;
  std::vector<uint8_t> attrs_;
  std::vector<uint8_t> before_;  // the pixels of a rectangle before it is composed again
};
