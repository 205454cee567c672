#pragma once
// A two-byte bitmap font in the X11 PCF form (gzipped or plain), reduced to what the picture
// needs: the 16x16 glyphs of the JIS X 0208 rows and cells 21h-7Eh, each placed in its cell
// by the font's own metrics.
#include <cstdint>
#include <string>
#include <vector>

class JisBitmapFont {
 public:
  static constexpr int kCodes = 94 * 94;

  // Reads the whole font file. False, and an empty font, when the file cannot be read or is
  // not a PCF font with two-byte encodings; glyphs that lie outside a 16x16 cell are cut.
  bool load(const std::string& path);
  // Parses the bytes of a PCF file (as load does after reading it).
  bool parse(const std::vector<uint8_t>& bytes);

  // The glyph of JIS code (row << 8 | cell, 2121h-7E7Eh): 16 rows, bit 15 = leftmost pixel.
  // False when the font has no glyph for it.
  bool glyph(uint16_t jis, uint16_t rows[16]) const;
  bool empty() const { return present_.empty(); }

 private:
  std::vector<uint16_t> rows_;    // kCodes * 16
  std::vector<uint8_t> present_;  // kCodes
};
