#pragma once
// What the user launches: a value that the launch planner, the refusal check, the option
// question and the launch-file writer all read, instead of a number that means one thing here
// and another there.
#include <cstdint>

enum class LaunchKind : uint8_t {
  entry,         // the current menu entry (also the one a program reference selects)
  function_key,  // a function-key slot, 1-20
  saver,         // the external screen saver's command (CRT_PRG)
  execute_line,  // a command line typed in the execute dialog
  colour_tool,   // the colour tool, run as a child with the terminal handed over
  dos_shell,     // the command interpreter, run the same way
};

struct Launch {
  LaunchKind kind = LaunchKind::entry;
  int key = 0;  // the slot of a function key, 1-20

  static constexpr Launch entry() { return {}; }
  static constexpr Launch function_key(int slot) { return {LaunchKind::function_key, slot}; }
  static constexpr Launch saver() { return {LaunchKind::saver, 0}; }
  static constexpr Launch execute_line() { return {LaunchKind::execute_line, 0}; }
  static constexpr Launch colour_tool() { return {LaunchKind::colour_tool, 0}; }
  static constexpr Launch dos_shell() { return {LaunchKind::dos_shell, 0}; }

  // An entry or a function key: a launch with a directory and flags of its own.
  constexpr bool is_menu_item() const {
    return kind == LaunchKind::entry || kind == LaunchKind::function_key;
  }
  bool operator==(const Launch&) const = default;
};
