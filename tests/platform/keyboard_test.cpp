/*
 * Checks which bytes a key press puts into the key queue. A press of a programmable key looks up
 * its entry in a table of key definitions and queues the bytes of that entry, while fixed keys and
 * characters queue a byte of their own. Most tests hand a table straight to KeyQueue through the
 * helper sent; the last goes through press_key, which takes the table from the machine's console
 * at the moment of the press.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"

namespace {

// The queue is new for each call, so the result holds the bytes of this one press and nothing from
// before.
std::string sent(const KeyPress& key, const KeyDefinitions& definitions) {
  KeyQueue queue;
  queue.press(key, definitions);
  return std::string(queue.pending.begin(), queue.pending.end());
}

// Each entry holds its own text, so a press shows which entry it read.
KeyDefinitions numbered_definitions() {
  // The braces fill the table with zeros, so each entry ends right after its two bytes.
  KeyDefinitions d{};
  for (int i = 0; i < 20; ++i) {
    // Entries 0 to 9 are f1 to f10 and 10 to 19 are the same keys with SHIFT: shifted f10 reads
    // entry 19 and sends "Ft".
    d[i * kFunctionKeyEntrySize] = 'F';
    d[i * kFunctionKeyEntrySize + 1] = static_cast<uint8_t>('a' + i);
  }
  for (int i = 0; i < 11; ++i) {
    // Entry 10 belongs to HOME CLR with SHIFT, hence its "Sk" in the cases.
    d[kSpecialKeysOffset + i * kSpecialKeyEntrySize] = 'S';
    d[kSpecialKeysOffset + i * kSpecialKeyEntrySize + 1] = static_cast<uint8_t>('a' + i);
  }
  return d;
}

}  // namespace

TEST(KeyQueue, ProgrammableKeysSendTheirDefinitionEntry) {
  const KeyDefinitions d = numbered_definitions();
  struct Case {
    KeyPress key;
    const char* bytes;
  } cases[] = {
      {machine_key(MachineKey::f1), "Fa"},
      {machine_key(MachineKey::f10), "Fj"},
      {machine_key(MachineKey::f1, true), "Fk"},
      {machine_key(MachineKey::f10, true), "Ft"},
      {machine_key(MachineKey::roll_up), "Sa"},
      {machine_key(MachineKey::roll_down), "Sb"},
      {machine_key(MachineKey::ins), "Sc"},
      {machine_key(MachineKey::del), "Sd"},
      {machine_key(MachineKey::up), "Se"},
      {machine_key(MachineKey::left), "Sf"},
      {machine_key(MachineKey::right), "Sg"},
      {machine_key(MachineKey::down), "Sh"},
      {machine_key(MachineKey::home_clr), "Si"},
      {machine_key(MachineKey::help), "Sj"},
      {machine_key(MachineKey::home_clr, true), "Sk"},
      {machine_key(MachineKey::up, true), "Se"},  // SHIFT changes no other special key
  };
  for (const Case& c : cases)
    EXPECT_EQ(sent(c.key, d), c.bytes) << static_cast<int>(c.key.key) << (c.key.shift ? " shifted" : "");
}

TEST(KeyQueue, FixedKeysAndCharactersIgnoreTheDefinitions) {
  const KeyDefinitions d = numbered_definitions();
  EXPECT_EQ(sent(machine_key(MachineKey::esc), d), "\x1b");
  EXPECT_EQ(sent(machine_key(MachineKey::tab), d), "\t");
  EXPECT_EQ(sent(machine_key(MachineKey::backspace), d), "\b");
  EXPECT_EQ(sent(machine_key(MachineKey::return_key), d), "\r");
  EXPECT_EQ(sent(character_key(0x8A), d), "\x8a");
  EXPECT_EQ(sent(character_key(0x00), d), std::string(1, '\0')) << "a character byte is sent as it is";
}

TEST(KeyQueue, AnEntryEndsAtItsFirstZeroOrItsEnd) {
  KeyDefinitions d{};
  EXPECT_EQ(sent(machine_key(MachineKey::f3), d), "") << "an empty entry sends nothing";
  for (int i = 0; i < kFunctionKeyEntrySize; ++i)
    d[2 * kFunctionKeyEntrySize + i] = static_cast<uint8_t>('A' + i);
  // The neighbour must not be empty: a read past the 16 bytes of f3 would add this Z to the
  // result.
  d[3 * kFunctionKeyEntrySize] = 'Z';
  EXPECT_EQ(sent(machine_key(MachineKey::f3), d), "ABCDEFGHIJKLMNOP")
      << "a full entry does not run into the next";
  // HELP is entry 9 of the special keys. All six bytes are filled, and the x in entry 10 would
  // show an overrun.
  for (int i = 0; i < kSpecialKeyEntrySize; ++i) d[kSpecialKeysOffset + 9 * kSpecialKeyEntrySize + i] = 'h';
  d[kSpecialKeysOffset + 10 * kSpecialKeyEntrySize] = 'x';
  EXPECT_EQ(sent(machine_key(MachineKey::help), d), "hhhhhh");
  d[kSpecialKeysOffset + 9 * kSpecialKeyEntrySize + 2] = 0;
  EXPECT_EQ(sent(machine_key(MachineKey::help), d), "hh");
}

TEST(KeyQueue, APressReadsTheDefinitionsTheConsoleHoldsNow) {
  Machine m;
  m.console.key_definitions[0] = 0x1B;
  m.console.key_definitions[1] = 'S';
  press_key(m, machine_key(MachineKey::f1));
  // The bytes of the first press are already in the queue and stay as they were; only the next
  // press sees the new entry.
  m.console.key_definitions[0] = 0x01;
  m.console.key_definitions[1] = 0;
  press_key(m, machine_key(MachineKey::f1));
  EXPECT_EQ(std::string(m.keys.pending.begin(), m.keys.pending.end()), "\x1bS\x01");
}
