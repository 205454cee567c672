#pragma once
// Small tests on NUL-terminated byte texts.
#include <cstring>

// True when text ends with tail (byte for byte; the empty tail ends every text).
inline bool ends_with(const char* text, const char* tail) {
  const std::size_t n = std::strlen(text), t = std::strlen(tail);
  return n >= t && std::memcmp(text + n - t, tail, t) == 0;
}
