#pragma once
// The keyboard of the machine: the keys a frontend presses, the key queue the program reads and
// the SHIFT state that a frontend reports. A pressed key becomes bytes in the queue the way the
// keyboard BIOS does it: the programmable keys send what the console's key definitions say,
// ESC, TAB, BS and RETURN their fixed codes, and a character key its byte.
#include <array>
#include <cstdint>
#include <deque>

// The keys of the machine's keyboard that send something other than their character. The
// programmable ones are in the order of the key-definition table: f1-f10, then the special keys.
enum class MachineKey : uint8_t {
  character,  // a letter, digit, katakana or one byte of a double-byte character: KeyPress::byte
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  roll_up,
  roll_down,
  ins,
  del,
  up,
  left,
  right,
  down,
  home_clr,
  help,
  esc,
  tab,
  backspace,
  return_key,
};

// One press: the key, whether SHIFT was down with it (SHIFT + f1-f10 and SHIFT + HOME CLR have
// definitions of their own), and for MachineKey::character the byte.
struct KeyPress {
  MachineKey key = MachineKey::character;
  bool shift = false;
  uint8_t byte = 0;
  bool operator==(const KeyPress&) const = default;
};

constexpr KeyPress character_key(uint8_t byte) { return {MachineKey::character, false, byte}; }
constexpr KeyPress machine_key(MachineKey key, bool shift = false) { return {key, shift, 0}; }

// The layout of the key-definition table: f1-f10 and SHIFT + f1-f10 at 16 bytes each, then
// eleven special keys (ROLL UP .. HELP, SHIFT + HOME CLR) at 6 bytes each. An entry's text ends
// at its first zero byte.
constexpr int kKeyDefinitionsSize = 386;
constexpr int kShiftedKeysOffset = 160;
constexpr int kSpecialKeysOffset = 320;
constexpr int kFunctionKeyEntrySize = 16;
constexpr int kSpecialKeyEntrySize = 6;
constexpr int kShiftHomeClrEntry = 10;
using KeyDefinitions = std::array<uint8_t, kKeyDefinitionsSize>;

struct KeyQueue {
  std::deque<uint8_t> pending;
  bool shift_held = false;  // only the window and the headless driver can know a bare SHIFT

  bool empty() const { return pending.empty(); }
  void push(uint8_t key) { pending.push_back(key); }
  // The bytes the key sends under these definitions, queued in order; a key whose entry is
  // empty sends nothing.
  void press(const KeyPress& key, const KeyDefinitions& definitions);
  // One byte without waiting; 0 when none is pending.
  uint8_t take() {
    if (pending.empty()) return 0;
    uint8_t k = pending.front();
    pending.pop_front();
    return k;
  }
};
