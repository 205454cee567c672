#include "host/encoding.h"

#include <gtest/gtest.h>

#include "platform/text_vram.h"

TEST(Encoding, ShiftJisPairsMapToTheirJisCellCodes) {
  struct Case {
    uint8_t lead, trail;
    uint16_t cell;
  } cases[] = {
      {0x82, 0xA0, 0x2204},  // あ = JIS 2422h
      {0x8A, 0xBF, 0x4114},  // 漢 = JIS 3441h
      {0x81, 0x40, 0x2101},  // full-width blank = JIS 2121h
      {0x81, 0x7E, 0x5F01},  // × = JIS 215Fh (trail below 80h)
      {0x81, 0x80, 0x6001},  // ÷ = JIS 2160h (trail 80h skips 7Fh)
      {0x88, 0x9F, 0x2110},  // 亜 = JIS 3021h
      {0xEA, 0xA4, 0x2654},  // 熙 = JIS 7426h (lead above 9Fh)
      {0x85, 0x60, 0x4109},  // the machine's half-width "A" in row 9
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sjis_cell_code(c.lead, c.trail), c.cell) << std::hex << int(c.lead) << " " << int(c.trail);
    EXPECT_EQ(cell_to_sjis(c.cell), (c.lead << 8) | c.trail);
    EXPECT_EQ(cell_to_sjis(c.cell | 0x8000), (c.lead << 8) | c.trail) << "right half";
  }
}

TEST(Encoding, EveryDoubleByteCodeSurvivesTheCellRoundTrip) {
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      ASSERT_EQ(cell_to_sjis(sjis_cell_code(lead, trail)), (lead << 8) | trail) << lead << " " << trail;
    }
  }
}

TEST(Encoding, CellsShowTheirCharacters) {
  EXPECT_EQ(cell_kind(0x0041), CellKind::single);
  EXPECT_EQ(cell_to_unicode(0x0041), U'A');
  EXPECT_EQ(cell_to_unicode(0x00B1), U'ｱ');
  EXPECT_EQ(cell_kind(0x2204), CellKind::wide_left);
  EXPECT_EQ(cell_kind(0xA204), CellKind::wide_right);
  EXPECT_EQ(cell_to_unicode(0x2204), U'あ');
  EXPECT_EQ(cell_to_unicode(0xA204), U'あ');
  EXPECT_EQ(cell_to_unicode(0x4114), U'漢');
  // NEC row 13 and the IBM extensions of code page 932.
  EXPECT_EQ(cell_to_unicode(sjis_cell_code(0x87, 0x40)), U'①');
  EXPECT_EQ(cell_to_unicode(sjis_cell_code(0xEE, 0xE0)), U'髙');
  // The machine's half-width glyphs: ASCII in row 9, katakana in row 10, both one cell.
  EXPECT_EQ(cell_kind(sjis_cell_code(0x85, 0x60)), CellKind::half_glyph);
  EXPECT_EQ(cell_kind(sjis_cell_code(0x85, 0x60) | 0x8000), CellKind::half_glyph);
  EXPECT_EQ(cell_to_unicode(sjis_cell_code(0x85, 0x60)), U'A');
  EXPECT_EQ(cell_to_unicode(sjis_cell_code(0x85, 0x60) | 0x8000), U' ') << "the glyph's spare cell";
  EXPECT_EQ(cell_to_unicode(sjis_cell_code(0x85, 0x4F)), U'0');
  EXPECT_EQ(cell_to_unicode(sjis_cell_code(0x85, 0x9F)), U'｡');
  EXPECT_EQ(cell_to_unicode(sjis_cell_code(0x85, 0xAF)), U'ｱ');
  EXPECT_EQ(cell_kind(sjis_cell_code(0x86, 0x9F)), CellKind::wide_left) << "row 12 is full width";
  // An undefined JIS code keeps its two cells with a wide placeholder.
  EXPECT_EQ(cell_to_unicode(0x210F), U'？');  // JIS row 15 (8840h) is empty
  EXPECT_EQ(cell_to_unicode(0x0000), U' ');
}

TEST(Encoding, ShiftJisToUtf8) {
  EXPECT_EQ(sjis_to_utf8("\x8a\xbf\x8e\x9a"
                         "ABC\xb1"),
            "漢字ABCｱ");
  EXPECT_EQ(sjis_to_utf8("\x85\x60\x85\x81"), "Aa");
  // Invalid bytes: a lone lead at the end, a lead before a non-trail byte, an undefined pair and
  // a byte that is no character.
  EXPECT_EQ(sjis_to_utf8("A\x82"), "A\xEF\xBF\xBD");
  EXPECT_EQ(sjis_to_utf8("\x82"
                         " "),
            "\xEF\xBF\xBD"
            " ");
  EXPECT_EQ(sjis_to_utf8("\x82"
                         "A"),
            "\xEF\xBF\xBD")
      << "82h 41h is a pair that code page 932 leaves empty";
  EXPECT_EQ(sjis_to_utf8("\x85\x40"
                         "x"),
            "!x");
  EXPECT_EQ(sjis_to_utf8("\xA0"
                         "x"),
            "\xEF\xBF\xBD"
            "x");
  EXPECT_EQ(sjis_to_utf8(std::string("\xEB\x40", 2)), "\xEF\xBF\xBD");
}

TEST(Encoding, Utf8ToShiftJisDropsWhatCodePage932CannotHold) {
  EXPECT_EQ(utf8_to_sjis("漢字ABCｱ"),
            "\x8a\xbf\x8e\x9a"
            "ABC\xb1");
  EXPECT_EQ(utf8_to_sjis("a😀b€c"), "abc");
  EXPECT_EQ(utf8_to_sjis("a\xC3(b"), "a(b") << "a malformed sequence is dropped, the next byte kept";
  EXPECT_EQ(utf8_to_sjis("\xED\xA0\x80x"), "x") << "surrogates are malformed";
  EXPECT_EQ(utf8_to_sjis("\xC0\xAFx"), "x") << "overlong forms are malformed";
  EXPECT_EQ(utf8_to_sjis("①髙"), "\x87\x40\xfb\xfc");
  EXPECT_EQ(unicode_to_sjis(U'あ'), "\x82\xa0");
  EXPECT_EQ(unicode_to_sjis(U'😀'), "");
}

TEST(Encoding, DecodeUtf8ReportsACutCharacter) {
  std::string_view s = "\xE6\xBC";
  std::size_t pos = 0;
  bool complete = true;
  EXPECT_EQ(decode_utf8(s, &pos, &complete), 0xFFFDu);
  EXPECT_FALSE(complete);
  EXPECT_EQ(pos, 1u);
}
