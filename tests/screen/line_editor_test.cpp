/*
 * Feeds key sequences to the line editor and compares the text, the result and the cursor, then
 * checks how bytes of a Shift JIS string are classed. The caller of the editor has already read
 * the first key, so that one goes in as an argument and the others come through the host. A start
 * of -1 makes a stand-alone field with the cursor at the end of the text; a start from 0 up makes
 * a form field, whose ends hand control back.
 */
#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "features/context.h"
#include "support/test_host.h"

namespace {

constexpr const char* kEsc = "\x1b";
constexpr const char* kBs = "\x08";
constexpr const char* kDel = "\x07";
constexpr const char* kLeft = "\x13";
constexpr const char* kRight = "\x04";
constexpr const char* kRet = "\x0d";
constexpr const char* kAa = "\x82\xa0";  // "あ"

std::string many(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// One row of the table: the state before the edit, the keys, and the state expected after it.
struct EditCase {
  const char* name;
  int capacity;
  std::string text;
  // -1 selects the stand-alone field; a position past the text is pulled back to its end.
  int start;
  std::string keys;  // the first byte is the key the caller already read
  int result;
  std::string after;
  // -1 skips the cursor check, for edits that leave the field sideways.
  int cursor;
};

struct LineEditorTest : ::testing::Test {
  Machine machine;
  TestHost host;
  Context ctx{machine, host};
  LineEditorTest() {
    set_test_clock(machine, 1'000'000'000);
    // Bounds the idle waits, so a case whose keys do not end the edit cannot wait forever.
    host.idle_limit = 50;
  }
  // Runs one case on a zeroed buffer larger than any capacity in the table, so a text that grows
  // too long is caught by the length check and does not run over the array.
  int run(const EditCase& c, std::string* text_after) {
    char buffer[128] = {};
    std::memcpy(buffer, c.text.data(), c.text.size());
    // An edit may end with keys unread, as the 57-byte cases can; they must not reach the next
    // case.
    host.keys.clear();
    machine.keys.pending.clear();
    host.type(c.keys.substr(1));
    int result = edit_line(ctx, static_cast<KeyCode>(c.keys[0]), buffer, c.capacity, 10, 5, c.start, 3);
    EXPECT_LE(std::strlen(buffer), static_cast<std::size_t>(c.capacity)) << c.name;
    *text_after = buffer;
    return result;
  }
};

// In a form field RETURN gives 100 times the cursor: 300 at 3, 0 at 0. Left at 0 gives -1, right
// at the end -2 and BS at 0 gives 8, so the caller can tell where to go next. In a stand-alone
// field those three keys do nothing at the ends and RETURN gives 13.
TEST_F(LineEditorTest, KeysGiveTheTextCursorAndResultOfEachCase) {
  // A two-byte character goes in whole or not at all: at length 3 of 5 it fits, at length 4 it is
  // dropped. With capacity 57 the edit returns -1 as soon as the text reaches 56 bytes, by 55 + 1
  // or by 54 + 2; capacity 56 has no such stop.
  const EditCase cases[] = {
      // stand-alone field, capacity 5
      {"two letters fill the field", 5, "abc", -1, std::string("de") + kEsc, 27, "abcde", 5},
      {"a sixth letter is dropped", 5, "abc", -1, std::string("def") + kEsc, 27, "abcde", 5},
      {"a kanji at length 4 is dropped whole", 5, "abcd", -1, std::string(kAa) + kEsc, 27, "abcd", 4},
      {"a kanji at length 3 fits", 5, "abc", -1, std::string(kAa) + kEsc, 27, "abc\x82\xa0", 5},
      {"insert in the middle", 5, "ac", 1, std::string("b") + kEsc, 27, "abc", 2},
      {"bytes from 7F up are characters", 5, "", -1, std::string("\x7f\xfd\xa6") + kEsc, 27, "\x7f\xfd\xa6",
       3},
      // double-byte characters
      {"BS removes both bytes of a kanji", 10, "a\x82\xa0", -1, std::string(kBs) + kEsc, 27, "a", 1},
      {"BS after a letter removes one byte", 10,
       "\x82\xa0"
       "b",
       -1, std::string(kBs) + kEsc, 27, "\x82\xa0", 2},
      {"left over a kanji moves two bytes", 10,
       "a\x82\xa0"
       "b",
       3, std::string(kLeft) + kEsc, 27,
       "a\x82\xa0"
       "b",
       1},
      {"right onto a kanji moves two bytes", 10,
       "a\x82\xa0"
       "b",
       1, std::string(kRight) + kEsc, 27,
       "a\x82\xa0"
       "b",
       3},
      {"DEL on a kanji removes both bytes", 10,
       "a\x82\xa0"
       "b",
       1, std::string(kDel) + kEsc, 27, "ab", 1},
      {"DEL at the end does nothing", 10, "ab", -1, std::string(kDel) + kEsc, 27, "ab", 2},
      {"lone lead byte before ESC is dropped", 10, "ab", -1, std::string("\x82") + kEsc, 27, "ab", 2},
      {"lone lead byte before a blank is dropped", 10, "ab", -1, std::string("\x82 ") + kEsc, 27, "ab ", 3},
      {"lone lead byte before RETURN", 10, "ab", -1, std::string("\x82") + kRet, 13, "ab", 2},
      // form field
      {"form: left at 0", 10, "abc", 0, kLeft, -1, "abc", -1},
      {"form: BS at 0", 10, "abc", 0, kBs, 8, "abc", 0},
      {"form: RETURN at 0", 10, "abc", 0, kRet, 0, "abc", 0},
      {"form: right at the end", 10, "abc", 3, kRight, -2, "abc", -1},
      {"form: RETURN at 3", 10, "abcd", 3, kRet, 300, "abcd", 3},
      {"form: start beyond the text stops at its end", 10, "ab", 7, kRet, 200, "ab", 2},
      {"form: right then left ends back", 10, "abc", 1, std::string(kRight) + kLeft + kRet, 100, "abc", 1},
      // stand-alone field ends
      {"stand-alone: left stops at 0", 10, "abc", -1, std::string(kLeft) + kLeft + kLeft + kLeft + kEsc, 27,
       "abc", 0},
      {"stand-alone: BS at 0 does nothing", 10, "abc", -1, std::string(kLeft) + kLeft + kLeft + kBs + kEsc,
       27, "abc", 0},
      {"stand-alone: right stops at the end", 10, "abc", -1, std::string(kRight) + kEsc, 27, "abc", 3},
      {"stand-alone: RETURN", 10, "abc", -1, kRet, 13, "abc", 3},
      {"TAB comes back", 10, "", -1, "\x09", 9, "", 0},
      {"up comes back", 10, "", -1, "\x05", 5, "", 0},
      {"f1 comes back", 10, "", -1, "\x01", 1, "", 0},
      {"HOME CLR comes back", 10, "", -1, "\x1c", 0x1c, "", 0},
      // the 57-byte rule
      {"57: the 56th byte returns -1 at once", 57, many('a', 55), -1, "x", -1, many('a', 55) + "x", 56},
      {"57: a kanji reaching 56 returns -1", 57, many('a', 54), -1, kAa, -1, many('a', 54) + kAa, 56},
      {"57: below 56 goes on", 57, many('a', 53), -1, std::string("x") + kEsc, 27, many('a', 53) + "x", 54},
      {"56: no early return", 56, many('a', 54), -1, std::string("x") + kEsc, 27, many('a', 54) + "x", 55},
  };
  for (const auto& c : cases) {
    std::string after;
    int result = run(c, &after);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(after, c.after) << c.name;
    if (c.cursor >= 0) {
      EXPECT_EQ(ctx.input.edit_cursor, c.cursor) << c.name;
    }
  }
}

// The button is down from the start, yet both x and d are typed first. The result is then 0, and
// the typed text stays in the buffer.
TEST_F(LineEditorTest, APressedMouseButtonEndsTheEditWithZero) {
  ctx.model.settings.mouse = true;
  machine.mouse.installed = true;
  char text[11] = "abc";
  machine.mouse.right = true;
  // a key read while the button is down is still typed; the first poll without a key ends it
  host.type("d");
  // A zero byte reads as "nothing pending", which makes the empty poll that lets the button be
  // noticed.
  host.keys.push_back(0);
  EXPECT_EQ(edit_line(ctx, 'x', text, 10, 1, 1, -1, 1), 0);
  EXPECT_STREQ(text, "abcxd");
}

// Empty polls do not give up a pending lead byte. 82h is kept through two of them until A0h
// completes the character, and the cursor then moves by two.
TEST_F(LineEditorTest, LeadByteWaitsForItsTrailAcrossEmptyPolls) {
  char text[11] = "";
  // the trail byte only comes after a few empty polls
  host.keys = {0, 0, 0xa0, 0x1b};
  EXPECT_EQ(edit_line(ctx, 0x82, text, 10, 1, 1, -1, 1), 27);
  EXPECT_STREQ(text, kAa);
  EXPECT_EQ(ctx.input.edit_cursor, 2);
}

// A byte alone does not tell its class, since 82h can be lead or trail. In 82 82 82 the first two
// form a pair, which makes the third a lead again; a scan begun in the middle would come out
// differently.
TEST(ShiftJisByteClass, ScansFromTheStart) {
  // The offsets are a at 0, a kanji at 1 and 2, a lead at 3 with a "1" that cannot complete it at
  // 4, and a lead at 5 with nothing behind it; 6 is the terminating zero.
  const char* t =
      "a\x82\xa0\x82"
      "1\x81";
  EXPECT_EQ(shift_jis_byte_class(t, 0), ByteClass::single);
  EXPECT_EQ(shift_jis_byte_class(t, 1), ByteClass::lead);
  EXPECT_EQ(shift_jis_byte_class(t, 2), ByteClass::trail);
  EXPECT_EQ(shift_jis_byte_class(t, 3), ByteClass::lead);
  EXPECT_EQ(shift_jis_byte_class(t, 4), ByteClass::invalid);  // "1" cannot follow a lead
  // The scan starts afresh after the invalid byte, and a lead at the very end still counts as a
  // lead.
  EXPECT_EQ(shift_jis_byte_class(t, 5), ByteClass::lead);
  EXPECT_EQ(shift_jis_byte_class(t, 6), ByteClass::none);
  EXPECT_EQ(shift_jis_byte_class("\x82\x82\x82", 1), ByteClass::trail);  // 82h is both
  EXPECT_EQ(shift_jis_byte_class("\x82\x82\x82", 2), ByteClass::lead);
}

}  // namespace
