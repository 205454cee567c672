/*
 * Turns one key press into queued bytes: fixed codes go straight in, while programmable keys are
 * looked up by offset in the definition table and copied out.
 */
#include "platform/keyboard.h"

namespace {

void push_entry(KeyQueue& queue, const KeyDefinitions& definitions, int offset, int size) {
  for (int i = 0; i < size; ++i) {
    const uint8_t b = definitions[offset + i];
    // An entry that fills its whole size has no zero byte; the loop bound ends it.
    if (b == 0) return;
    queue.push(b);
  }
}

}  // namespace

void KeyQueue::press(const KeyPress& key, const KeyDefinitions& definitions) {
  const int k = static_cast<int>(key.key);
  switch (key.key) {
    case MachineKey::character:
      push(key.byte);
      return;
    case MachineKey::esc:
      push(0x1B);
      return;
    case MachineKey::tab:
      push(0x09);
      return;
    case MachineKey::backspace:
      push(0x08);
      return;
    case MachineKey::return_key:
      push(0x0D);
      return;
    default:
      break;
  }
  if (key.key <= MachineKey::f10) {
    const int slot = k - static_cast<int>(MachineKey::f1);
    // SHIFT + f3 is slot 2: 160 + 2 * 16 = offset 192.
    const int offset = (key.shift ? kShiftedKeysOffset : 0) + slot * kFunctionKeyEntrySize;
    push_entry(*this, definitions, offset, kFunctionKeyEntrySize);
    return;
  }
  int entry = k - static_cast<int>(MachineKey::roll_up);
  // Plain HOME CLR is entry 8; with SHIFT it reads entry 10, at 320 + 60 = 380.
  if (key.key == MachineKey::home_clr && key.shift) entry = kShiftHomeClrEntry;
  push_entry(*this, definitions, kSpecialKeysOffset + entry * kSpecialKeyEntrySize, kSpecialKeyEntrySize);
}
