#pragma once
// Numbers in the terminal's control sequences, written in decimal without the formatted output
// of the C library (a frame holds a few thousand of them).

// Writes v at `at` (at most 10 characters); returns the end of what it wrote.
inline char* put_decimal(char* at, unsigned v) {
  int n = 1;
  for (unsigned rest = v; rest >= 10; rest /= 10) ++n;
  for (int k = n - 1; k >= 0; --k, v /= 10) at[k] = static_cast<char>('0' + v % 10);
  return at + n;
}
