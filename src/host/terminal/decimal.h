#pragma once
// Numbers in the terminal's control sequences, appended in decimal without going through the
// formatted output of the C library (a frame holds a few thousand of them).
#include <string>

inline void append_decimal(std::string* out, unsigned v) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  while (n > 0) *out += digits[--n];
}
