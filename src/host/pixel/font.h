#pragma once
// The bitmap font of the pixel picture: the Japanese unifont file (8x16 and 16x16 glyphs, one
// hex line per character, sorted by code point). The file is mapped on the first request and
// searched in place; only the glyphs asked for are decoded, so opening it costs nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

struct Glyph {
  int width = 0;           // 8 or 16 pixels; 0 = the font has no such character
  uint16_t rows[16] = {};  // bit 15 = leftmost pixel
};

class GlyphFont {
 public:
  explicit GlyphFont(std::string path = KORVEX_FONT_PATH) : path_(std::move(path)) {}
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;
  ~GlyphFont();

  // The glyph of ch (a glyph of width 0 when the font has none or cannot be read).
  const Glyph& glyph(char32_t ch);
  bool available();

 private:
  bool open();
  Glyph lookup(char32_t ch) const;

  std::string path_;
  bool tried_ = false;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::unordered_map<char32_t, Glyph> cache_;
};
