/*
 * Checks how KeyDecoder turns the raw bytes of a terminal into keys, mouse reports and answers,
 * all gathered in a DecodedInput. Keys are compared as the bytes the program would read:
 * program_bytes presses them into a KeyQueue under the program's own key definitions. Single
 * sequences mostly go through decode_all, which feeds once and then flushes; cases that depend on
 * where a read ends drive a decoder by hand. There the DecodedInput is kept between feeds, so a
 * later expectation also holds the earlier keys.
 */
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screen/key_reads.h"

namespace {

// The bytes the program reads for the decoded keys, through its own key definitions.
std::string program_bytes(const std::vector<KeyPress>& keys) {
  KeyDefinitions definitions{};
  fill_program_key_codes(definitions);
  KeyQueue queue;
  for (const KeyPress& k : keys) queue.press(k, definitions);
  return std::string(queue.pending.begin(), queue.pending.end());
}

// A new decoder for each call, so no half-read sequence leaks from one case into the next. The
// flush stands for a terminal that sends nothing more: a lone ESC is held back by feed and becomes
// a key only there.
std::string decode_all(std::string_view bytes, TerminalFamily family = TerminalFamily::xterm) {
  KeyDecoder d(family);
  DecodedInput in;
  d.feed(bytes, &in);
  d.flush_pending(&in);
  return program_bytes(in.keys);
}

}  // namespace

// The same bytes can mean different keys: ESC [ 23 ~ is 1F for xterm and 16 for rxvt, ESC [ 34 ~
// is AF for rxvt and AD for the Linux console. The number after the semicolon is one plus a bit
// mask, Shift 1, Alt 2, Ctrl 4: 5 is Ctrl alone and leaves F1 at 01, while 6 is Ctrl with Shift
// and gives F5 its shifted code 19.
TEST(KeyDecoder, SequencesOfEveryFamilyGiveTheKeyCodes) {
  struct Case {
    const char* bytes;
    TerminalFamily family;
    uint8_t code;
  } cases[] = {
      // xterm and VTE
      {"\x1bOP", TerminalFamily::xterm, 0x01},
      {"\x1bOQ", TerminalFamily::xterm, 0x02},
      {"\x1bOR", TerminalFamily::xterm, 0x0F},
      {"\x1bOS", TerminalFamily::xterm, 0x14},
      {"\x1b[15~", TerminalFamily::xterm, 0x15},
      {"\x1b[17~", TerminalFamily::xterm, 0x1E},
      {"\x1b[18~", TerminalFamily::xterm, 0xA6},
      {"\x1b[19~", TerminalFamily::xterm, 0xA7},
      {"\x1b[20~", TerminalFamily::xterm, 0xA8},
      {"\x1b[21~", TerminalFamily::xterm, 0xA9},
      {"\x1b[1;2P", TerminalFamily::xterm, 0x16},
      {"\x1b[1;2Q", TerminalFamily::xterm, 0x17},
      {"\x1b[1;2R", TerminalFamily::xterm, 0x1D},
      {"\x1b[1;2S", TerminalFamily::xterm, 0x1A},
      {"\x1b[15;2~", TerminalFamily::xterm, 0x19},
      {"\x1b[17;2~", TerminalFamily::xterm, 0xAB},
      {"\x1b[18;2~", TerminalFamily::xterm, 0xAC},
      {"\x1b[19;2~", TerminalFamily::xterm, 0xAD},
      {"\x1b[20;2~", TerminalFamily::xterm, 0xAE},
      {"\x1b[21;2~", TerminalFamily::xterm, 0xAF},
      {"\x1bO2P", TerminalFamily::xterm, 0x16},
      {"\x1b[23~", TerminalFamily::xterm, 0x1F},
      {"\x1b[A", TerminalFamily::xterm, 0x05},
      {"\x1b[B", TerminalFamily::xterm, 0x18},
      {"\x1b[C", TerminalFamily::xterm, 0x04},
      {"\x1b[D", TerminalFamily::xterm, 0x13},
      {"\x1bOA", TerminalFamily::xterm, 0x05},
      {"\x1b[6~", TerminalFamily::xterm, 0x11},
      {"\x1b[5~", TerminalFamily::xterm, 0x12},
      {"\x1b[2~", TerminalFamily::xterm, 0x06},
      {"\x1b[3~", TerminalFamily::xterm, 0x07},
      {"\x1b[H", TerminalFamily::xterm, 0x1C},
      {"\x1b[1~", TerminalFamily::xterm, 0x1C},
      {"\x1b[F", TerminalFamily::xterm, 0x1F},
      {"\x1b[4~", TerminalFamily::xterm, 0x1F},
      {"\x1bOH", TerminalFamily::xterm, 0x1C},
      // modifiers other than Shift give the key itself; Shift on an arrow too
      {"\x1b[1;5A", TerminalFamily::xterm, 0x05},
      {"\x1b[1;2B", TerminalFamily::xterm, 0x18},
      {"\x1b[3;5~", TerminalFamily::xterm, 0x07},
      {"\x1b[15;6~", TerminalFamily::xterm, 0x19},
      {"\x1b[1;5P", TerminalFamily::xterm, 0x01},
      // rxvt
      {"\x1b[11~", TerminalFamily::rxvt, 0x01},
      {"\x1b[14~", TerminalFamily::rxvt, 0x14},
      {"\x1b[23~", TerminalFamily::rxvt, 0x16},
      {"\x1b[24~", TerminalFamily::rxvt, 0x17},
      {"\x1b[25~", TerminalFamily::rxvt, 0x1D},
      {"\x1b[34~", TerminalFamily::rxvt, 0xAF},
      {"\x1b[7~", TerminalFamily::rxvt, 0x1C},
      {"\x1b[8~", TerminalFamily::rxvt, 0x1F},
      {"\x1b[21$", TerminalFamily::rxvt, 0xAF},
      // Linux console
      {"\x1b[[A", TerminalFamily::linux_console, 0x01},
      {"\x1b[[E", TerminalFamily::linux_console, 0x15},
      {"\x1b[25~", TerminalFamily::linux_console, 0x16},
      {"\x1b[34~", TerminalFamily::linux_console, 0xAD},
      // plain bytes
      {"\x7f", TerminalFamily::xterm, 0x08},
      {"\x08", TerminalFamily::xterm, 0x08},
      {"\r", TerminalFamily::xterm, 13},
      {"\t", TerminalFamily::xterm, 9},
  };
  for (const Case& c : cases) {
    // Comparing with a string of exactly one byte also catches a sequence whose tail is typed as
    // text after its key.
    EXPECT_EQ(decode_all(c.bytes, c.family), std::string(1, static_cast<char>(c.code)))
        << testing::PrintToString(std::string(c.bytes)) << " family " << int(c.family);
  }
}

TEST(KeyDecoder, FamiliesDifferOnlyWhereTheirTerminalsDo) {
  EXPECT_EQ(terminal_family("rxvt-unicode-256color"), TerminalFamily::rxvt);
  EXPECT_EQ(terminal_family("linux"), TerminalFamily::linux_console);
  EXPECT_EQ(terminal_family("xterm-256color"), TerminalFamily::xterm);
  EXPECT_EQ(terminal_family("tmux-256color"), TerminalFamily::xterm);
  EXPECT_EQ(terminal_family(nullptr), TerminalFamily::xterm);
  EXPECT_EQ(decode_all("\x1b[25~", TerminalFamily::xterm), "") << "no key of xterm";
  EXPECT_EQ(decode_all("\x1b[24~", TerminalFamily::xterm), "") << "F12 is no key of the program";
}

TEST(KeyDecoder, LoneEscIsTheEscKeyOnlyWhenNothingFollows) {
  KeyDecoder d;
  DecodedInput in;
  d.feed("\x1b", &in);
  EXPECT_EQ(program_bytes(in.keys), "");
  EXPECT_TRUE(d.pending());
  d.feed("[", &in);
  EXPECT_EQ(program_bytes(in.keys), "") << "still the start of a sequence";
  d.feed("A", &in);
  EXPECT_EQ(program_bytes(in.keys), "\x05");
  d.feed("\x1b", &in);
  d.flush_pending(&in);
  EXPECT_EQ(program_bytes(in.keys), "\x05\x1b");
  EXPECT_FALSE(d.pending());
  // The literal is cut in two because a hex escape takes in all the hex digits that follow, and
  // the letter a is one of them.
  EXPECT_EQ(decode_all("\x1b"
                       "a"),
            "\x1b"
            "a")
      << "Alt+a: ESC then the letter";
  // The first ESC is a key of its own, and the second still opens the Down sequence: 1B, then 18.
  EXPECT_EQ(decode_all("\x1b\x1b[B"), "\x1b\x18");
  EXPECT_EQ(decode_all("\x1b[99~x"), "x") << "an unknown sequence is dropped, not typed";
}

TEST(KeyDecoder, TypedUtf8BecomesShiftJisEvenWhenSplitBetweenReads) {
  KeyDecoder d;
  DecodedInput in;
  d.feed("a\xe6\xbc", &in);  // 漢 cut after two of its three bytes
  EXPECT_EQ(program_bytes(in.keys), "a");
  // A2 completes the character begun in the last read, 8A BF in code page 932; EF BD B1 is the
  // half-width ｱ, the single byte B1.
  d.feed("\xa2\xef\xbd\xb1", &in);
  EXPECT_EQ(program_bytes(in.keys), "a\x8a\xbf\xb1");
  EXPECT_EQ(decode_all("x😀yé"), "x\x81\xacy\x81\xac") << "what code page 932 cannot hold comes as 〓";
  // FF occurs nowhere in valid UTF-8, and only that byte is replaced. The bracket keeps the b out
  // of the hex escape.
  EXPECT_EQ(decode_all("a\xff(b"), "a\x81\xac(b") << "so does a malformed byte";
}

TEST(KeyDecoder, SgrMouseReports) {
  KeyDecoder d;
  DecodedInput in;
  // In the first number the low two bits are the button, 32 marks motion and 64 the wheel: 35 is
  // 32 + 3, motion with no button held, and 64 comes out as button 4. Column and row follow,
  // counted from 1; a final M is a press, m a release.
  d.feed("\x1b[<0;10;5M\x1b[<35;11;6M\x1b[<0;11;6m\x1b[<2;1;1M\x1b[<64;3;3Mq", &in);
  ASSERT_EQ(in.mouse.size(), 5u);
  EXPECT_EQ(in.mouse[0].button, 0);
  EXPECT_TRUE(in.mouse[0].press);
  EXPECT_EQ(in.mouse[0].column, 10);
  EXPECT_EQ(in.mouse[0].row, 5);
  EXPECT_TRUE(in.mouse[1].motion);
  EXPECT_EQ(in.mouse[1].button, 3);
  EXPECT_FALSE(in.mouse[2].press);
  EXPECT_EQ(in.mouse[3].button, 2);
  EXPECT_EQ(in.mouse[4].button, 4) << "the wheel";
  EXPECT_EQ(program_bytes(in.keys), "q") << "mouse reports give no key";
}

static TerminalReply reply(ReplyKind kind, int a, int b = 0, uint32_t rgb = 0, std::vector<int> values = {}) {
  return TerminalReply{kind, a, b, rgb, std::move(values)};
}

// Colour parts end up as eight bits from four digits or two: cdcd gives CD and 5c gives 5C. The
// cell size is reported height first, 16 by 8 here, and the graphics answer is expected as 1, not
// as its id 31.
TEST(KeyDecoder, TheTerminalsAnswersAreHandedOverAndNeverTyped) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;  // fed one after the other
    std::vector<TerminalReply> replies;
    std::string typed;  // the keys around the answers
  } cases[] = {
      {"a cursor report after the width question", {"a\x1b[2;3Rb"}, {reply(ReplyKind::cursor_position, 2, 3)}, "ab"},
      {"device attributes with sixel", {"\x1b[?63;1;4;22c"}, {reply(ReplyKind::device_attributes, 0, 0, 0, {63, 1, 4, 22})}, ""},
      {"palette colours, four and two hex digits, ended by ST and BEL",
       {"\x1b]4;6;rgb:0000/cdcd/cdcd\x1b\\\x1b]4;12;rgb:5c/5c/ff\a"},
       {reply(ReplyKind::palette_colour, 6, 0, 0x00CDCD), reply(ReplyKind::palette_colour, 12, 0, 0x5C5CFF)},
       ""},
      {"an answer split over two reads", {"\x1b]4;1;rgb:cd", "cd/0000/0000\x1b\\x"}, {reply(ReplyKind::palette_colour, 1, 0, 0xCD0000)}, "x"},
      {"the cell size", {"\x1b[6;16;8t"}, {reply(ReplyKind::cell_size, 16, 8)}, ""},
      {"an answer of the graphics protocol", {"\x1b_Gi=31;OK\x1b\\"}, {reply(ReplyKind::graphics, 1)}, ""},
      {"an answer cut short is dropped", {"q\x1b]4;1;rgb:cd"}, {}, "q"},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    DecodedInput in;
    for (const std::string& piece : c.pieces) d.feed(piece, &in);
    // For the answer cut short, this is where its held bytes must vanish instead of being typed
    // after the q.
    d.flush_pending(&in);
    EXPECT_EQ(in.replies, c.replies) << c.what;
    EXPECT_EQ(program_bytes(in.keys), c.typed) << c.what;
  }
  // Row 1 is no answer: Shift+F3 stays a key.
  KeyDecoder d;
  DecodedInput in;
  // This has the shape of the cursor report tested above, but with row 1 its 2 is xterm's Shift
  // modifier on F3. A cursor at row 1, column 2 would report the same bytes, so the position has
  // to be asked for from another row.
  d.feed("\x1b[1;2R", &in);
  EXPECT_TRUE(in.replies.empty());
  EXPECT_EQ(in.keys.size(), 1u);
}
