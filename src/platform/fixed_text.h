#pragma once
// Fixed-capacity, NUL-terminated Shift-JIS byte strings. Every cut is made at the byte count,
// so a cut may fall inside a double-byte character exactly where the data files expect it.
#include <cstddef>
#include <cstring>

template <std::size_t Capacity>
struct FixedText {
  static constexpr std::size_t capacity = Capacity;
  char bytes[Capacity + 1] = {};

  const char* c_str() const { return bytes; }
  char* data() { return bytes; }
  std::size_t size() const { return std::strlen(bytes); }
  bool empty() const { return bytes[0] == '\0'; }
  void clear() { std::memset(bytes, 0, sizeof bytes); }

  // Copies at most Capacity bytes of the first n bytes of text (stopping at a NUL).
  void assign(const char* text, std::size_t n) {
    clear();
    std::size_t i = 0;
    for (; i < n && i < Capacity && text[i] != '\0'; ++i) bytes[i] = text[i];
  }
  void assign(const char* text) { assign(text, Capacity); }
  FixedText& operator=(const char* text) {
    assign(text);
    return *this;
  }
  bool operator==(const char* text) const { return std::strcmp(bytes, text) == 0; }
  char operator[](std::size_t i) const { return bytes[i]; }
  char& operator[](std::size_t i) { return bytes[i]; }
};
