/*
 * Checks parse_key_script, which turns a script of plain text and commands in braces into a list
 * of steps. Key steps are compared as the bytes the program reads, made by pressing their keys
 * into a KeyQueue under the program's own key definitions; other steps are checked by their kind
 * and arguments. A script that does not parse must give false and an error text.
 */
#include "host/headless/key_script.h"

#include <gtest/gtest.h>

#include "screen/key_reads.h"

namespace {

// The bytes the program reads for a step's keys, through its own key definitions.
std::string program_bytes(const ScriptStep& step) {
  KeyDefinitions definitions{};
  fill_program_key_codes(definitions);
  KeyQueue queue;
  for (const KeyPress& k : step.keys) queue.press(k, definitions);
  return std::string(queue.pending.begin(), queue.pending.end());
}

std::vector<ScriptStep> parse_ok(std::string_view script) {
  std::vector<ScriptStep> steps;
  std::string error;
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so work only
  // in void functions; after a failure the caller still gets whatever is in steps.
  EXPECT_TRUE(parse_key_script(script, &steps, &error)) << script << ": " << error;
  return steps;
}

std::string keys_of(const std::vector<ScriptStep>& steps) {
  std::string all;
  for (const ScriptStep& s : steps) {
    EXPECT_EQ(s.kind, ScriptStep::Kind::keys);
    all += program_bytes(s);
  }
  return all;
}

}  // namespace

TEST(KeyScript, NamedKeysSendTheirKeyCodes) {
  struct Case {
    const char* script;
    uint8_t code;
  } cases[] = {
      {"{ENTER}", 13},  {"{ESC}", 27},    {"{TAB}", 9},      {"{BS}", 8},        {"{UP}", 0x05},
      {"{DOWN}", 0x18}, {"{LEFT}", 0x13}, {"{RIGHT}", 0x04}, {"{ROLLUP}", 0x11}, {"{ROLLDOWN}", 0x12},
      {"{INS}", 0x06},  {"{DEL}", 0x07},  {"{HOME}", 0x1C},  {"{HELP}", 0x1F},   {"{F1}", 0x01},
      {"{F2}", 0x02},   {"{F3}", 0x0F},   {"{F4}", 0x14},    {"{F5}", 0x15},     {"{F6}", 0x1E},
      {"{F7}", 0xA6},   {"{F8}", 0xA7},   {"{F9}", 0xA8},    {"{F10}", 0xA9},    {"{S-F1}", 0x16},
      {"{S-F2}", 0x17}, {"{S-F3}", 0x1D}, {"{S-F4}", 0x1A},  {"{S-F5}", 0x19},   {"{S-F6}", 0xAB},
      {"{S-F7}", 0xAC}, {"{S-F8}", 0xAD}, {"{S-F9}", 0xAE},  {"{S-F10}", 0xAF},
  };
  for (const Case& c : cases) {
    auto steps = parse_ok(c.script);
    // A wrong count has to end the test here, since steps[0] is read next.
    ASSERT_EQ(steps.size(), 1u) << c.script;
    EXPECT_EQ(program_bytes(steps[0]), std::string(1, static_cast<char>(c.code))) << c.script;
  }
}

TEST(KeyScript, TextIsTypedOneCharacterPerPollAsShiftJis) {
  // Two opening braces type a single one, so these five characters make four steps.
  auto steps = parse_ok("a漢ｱ{{");
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(program_bytes(steps[0]), "a");
  EXPECT_EQ(program_bytes(steps[1]), "\x8a\xbf") << "both bytes of a double-byte character at once";
  EXPECT_EQ(program_bytes(steps[2]), "\xb1");
  EXPECT_EQ(program_bytes(steps[3]), "{");
  EXPECT_EQ(keys_of(parse_ok("x😀y")), "x\x81\xacy") << "what code page 932 cannot hold is typed as 〓";
}

TEST(KeyScript, CommandsWithArguments) {
  // Waits are written in seconds and kept in microseconds: 1.5 becomes 1500000. 639 and 399 are
  // the last column and row of a 640 by 400 screen, and the name given to DUMP lands in the step's
  // bytes.
  auto steps =
      parse_ok("{WAIT 1.5}{MOVE 10 20}{CLICK 639 399}{RCLICK 0 0}{SHIFT}{/SHIFT}{DUMP menu}{WAIT 0}");
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[0].kind, ScriptStep::Kind::wait);
  EXPECT_EQ(steps[0].wait_us, 1500000);
  EXPECT_EQ(steps[1].kind, ScriptStep::Kind::move);
  EXPECT_EQ(steps[1].x, 10);
  EXPECT_EQ(steps[1].y, 20);
  EXPECT_EQ(steps[2].kind, ScriptStep::Kind::click);
  EXPECT_EQ(steps[2].x, 639);
  EXPECT_EQ(steps[3].kind, ScriptStep::Kind::rclick);
  EXPECT_EQ(steps[4].kind, ScriptStep::Kind::shift_down);
  EXPECT_EQ(steps[5].kind, ScriptStep::Kind::shift_up);
  EXPECT_EQ(steps[6].kind, ScriptStep::Kind::dump);
  EXPECT_EQ(steps[6].bytes, "menu");
  EXPECT_EQ(steps[7].wait_us, 0);
}

TEST(KeyScript, MalformedCommandsAreRejectedWithTheirText) {
  // Function keys run from 1 to 10, coordinates end at 639 and 399, a wait cannot be negative, key
  // names are in capitals, and a dump takes one name without a path. The unclosed brace fails the
  // whole script, though the abc before it is plain text.
  const char* bad[] = {"{ENTR}",     "{F11}",     "{F0}",       "{S-F11}",       "{WAIT}",
                       "{WAIT x}",   "{WAIT -1}", "{MOVE 1}",   "{CLICK 640 0}", "{CLICK 0 400}",
                       "{MOVE a b}", "{DUMP}",    "{DUMP a b}", "{DUMP ../x}",   "{}",
                       "abc{ENTER",  "{enter}"};
  for (const char* script : bad) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(parse_key_script(script, &steps, &error)) << script;
    EXPECT_NE(error.find("key script"), std::string::npos) << script;
  }
}
