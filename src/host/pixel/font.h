#pragma once
// The bitmap fonts of the pixel picture. One-byte characters come from the Japanese unifont
// file (8x16 and 16x16 glyphs, one hex line per character, sorted by code point), mapped on the
// first request and searched in place, so opening it costs nothing. Double-byte characters
// come from a 16-dot JIS X 0208 font (read whole on the first double-byte character), and
// those it lacks from unifont, a narrow glyph centred in the 16 columns.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "host/pixel/pcf_font.h"

struct Glyph {
  int width = 0;           // 8 or 16 pixels; 0 = the font has no such character
  uint16_t rows[16] = {};  // bit 15 = leftmost pixel
};

class GlyphFont {
 public:
  explicit GlyphFont(std::string path = KORVEX_FONT_PATH, std::string jis_path = KORVEX_JIS_FONT_PATH)
      : path_(std::move(path)), jis_path_(std::move(jis_path)) {}
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;
  ~GlyphFont();

  // The glyph of ch (a glyph of width 0 when the font has none or cannot be read).
  const Glyph& glyph(char32_t ch);
  bool available();
  // The 16-column glyph of the double-byte character in a text cell (the cell code of either
  // half): the JIS font's glyph, else unifont's (a narrow one centred), else a placeholder
  // box. The user-defined characters (Shift-JIS F040h-F9FCh) are that placeholder, and the
  // ideographic space is blank.
  const Glyph& double_byte_glyph(uint16_t cell_code);

 private:
  bool open();
  Glyph lookup(char32_t ch) const;

  std::string path_, jis_path_;
  bool tried_ = false;
  bool jis_tried_ = false;
  JisBitmapFont jis_;
  std::unordered_map<uint16_t, Glyph> double_byte_cache_;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::unordered_map<char32_t, Glyph> cache_;
};
