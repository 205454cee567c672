/*
 * Keeps the newest five texts in command slots 10-14, dropping the oldest, and turns key slots
 * into digits.
 */
#include "data/model.h"

void record_recent_text(MenuData& model, const char* text) {
  for (int slot = 10; slot < 14; ++slot) model.command(slot) = model.command(slot + 1).c_str();
  model.command(14).assign(text);
}

char function_key_digit(int slot) {
  int n = slot > 10 ? slot - 10 : slot;
  return n == 10 ? '0' : static_cast<char>('0' + n);
}
