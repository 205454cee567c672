#pragma once
// Numbers in the terminal's control sequences, written in decimal without the formatted output
// of the C library (a frame holds a few thousand of them).
#include <string>

// Writes v at `at` (at most 10 characters); returns the end of what it wrote.
inline char* put_decimal(char* at, unsigned v) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  while (n > 0) *at++ = digits[--n];
  return at;
}

inline void append_decimal(std::string* out, unsigned v) {
  char text[10];
  out->append(text, static_cast<std::size_t>(put_decimal(text, v) - text));
}
