#pragma once
// Whether a UTF-8 text has Japanese words in it: kana or kanji (the half-width katakana too,
// but not its middle dot, which the key captions use as a separator).
#include <string>

inline bool has_japanese(const std::string& utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    i += static_cast<std::size_t>(n);
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xFF66 && c <= 0xFF9F) ||
        c == 0x3003 || c == 0x3005)
      return true;
  }
  return false;
}
