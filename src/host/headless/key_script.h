#pragma once
// The headless key script: UTF-8 text typed character by character (as Shift-JIS bytes, both bytes
// of a double-byte character at once) and brace commands: {ENTER} {ESC} {TAB} {BS} {UP} {DOWN}
// {LEFT} {RIGHT} {ROLLUP} {ROLLDOWN} {INS} {DEL} {HOME} {HELP} {F1}..{F10} {S-F1}..{S-F10}
// {SHIFT} {/SHIFT} {WAIT s} {MOVE x y} {CLICK x y} {RCLICK x y} {DUMP name}. "{{" types "{".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

struct ScriptStep {
  enum class Kind : uint8_t { keys, shift_down, shift_up, wait, move, click, rclick, dump };
  Kind kind = Kind::keys;
  std::vector<KeyPress> keys;  // keys: what one poll delivers
  std::string bytes;           // dump: the name
  int64_t wait_us = 0;         // wait
  int x = 0, y = 0;            // move, click, rclick
  bool operator==(const ScriptStep&) const = default;
};

// Parses a script; false with a message naming the fault for an unknown or malformed command.
// Characters that code page 932 cannot hold are typed as the mark 〓, as from a keyboard.
bool parse_key_script(std::string_view script, std::vector<ScriptStep>* steps, std::string* error);
