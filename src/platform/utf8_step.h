#pragma once
// One step of UTF-8 decoding, shared by the compile-time screen texts and the run-time
// conversions at the edges: the character at a position, how many bytes it takes, or why it
// cannot be read (a malformed sequence, or one that the end of the text cuts off).
#include <cstddef>
#include <cstdint>

enum class Utf8StepKind : uint8_t { character, malformed, incomplete };

struct Utf8Step {
  Utf8StepKind kind = Utf8StepKind::malformed;
  char32_t ch = 0;
  int length = 1;  // bytes of the character; 1 when it cannot be read
};

// Reads the character at text[pos] (pos < size). Overlong forms, surrogates and code points past
// U+10FFFF are malformed.
constexpr Utf8Step utf8_step(const char* text, std::size_t size, std::size_t pos) {
  const auto b = static_cast<uint8_t>(text[pos]);
  int extra = 0;
  char32_t ch = 0;
  if (b < 0x80) {
    return {Utf8StepKind::character, b, 1};
  } else if (b >= 0xC2 && b <= 0xDF) {
    extra = 1, ch = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    extra = 2, ch = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    extra = 3, ch = b & 0x07;
  } else {
    return {};
  }
  for (int k = 1; k <= extra; ++k) {
    if (pos + k >= size) return {Utf8StepKind::incomplete, 0, 1};
    const auto c = static_cast<uint8_t>(text[pos + k]);
    if ((c & 0xC0) != 0x80) return {};
    ch = (ch << 6) | (c & 0x3F);
  }
  if ((extra == 2 && ch < 0x800) || (extra == 3 && (ch < 0x10000 || ch > 0x10FFFF)) ||
      (ch >= 0xD800 && ch <= 0xDFFF))
    return {};
  return {Utf8StepKind::character, ch, 1 + extra};
}
