/*
 * Shifts a short history of command texts and packs function-key titles into fixed 8-byte labels
 * that can be unpacked again.
 */
#include "model/model.h"

#include <cstring>

void record_recent_text(MenuData& model, const char* text) {
  // Going upwards copies each slot before it is overwritten; the old text of slot 10 is dropped.
  for (int slot = 10; slot < 14; ++slot) model.command(slot) = model.command(slot + 1).c_str();
  model.command(14).assign(text);
}

char function_key_digit(int slot) {
  int n = slot > 10 ? slot - 10 : slot;
  return n == 10 ? '0' : static_cast<char>('0' + n);
}

void set_function_key_label(FunctionKeyEntry& key, int slot, const char* title, int length) {
  char label[9] = {};
  int n = 0;
  label[n++] = function_key_digit(slot);
  label[n++] = '.';
  if (length < 4) label[n++] = ' ';
  for (int i = 0; i < length && i < 6 && title[i] != '\0'; ++i) label[n++] = title[i];
  while (n < 8) label[n++] = ' ';
  key.label.assign(label, 8);
}

void function_key_title(const FunctionKeyEntry& key, char* out) {
  const char* label = key.label.c_str();
  std::size_t end = std::strlen(label);
  while (end > 0 && label[end - 1] == ' ') --end;
  const char* dot = std::strchr(label, '.');
  std::size_t start = 2;
  if (dot != nullptr && dot[1] == ' ') start = 3;
  // A blank title gives end 2 and start 3; the unsigned difference would wrap, so the length
  // becomes 0.
  std::size_t n = start < end ? end - start : 0;
  if (n > 0) std::memcpy(out, label + start, n);
  out[n] = '\0';
}
