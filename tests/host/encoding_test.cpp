#include "host/encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>
#include <vector>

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

// The built-in tables against the system's code page 932 conversion, which they were made from:
// every byte, every pair and every Unicode character converts exactly as the system converts it.
namespace {

struct SystemConversion {
  iconv_t cd;
  SystemConversion(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~SystemConversion() { iconv_close(cd); }
  // Converts the whole input; false when any byte does not convert.
  bool convert(std::string in, std::string* out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = in.data();
    std::size_t left = in.size();
    char buf[64];
    char* dst = buf;
    std::size_t room = sizeof buf;
    bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<std::size_t>(-1) && left == 0;
    out->assign(buf, sizeof buf - room);
    return ok;
  }
};

// Code page 932 to UTF-8 with the bytes that do not convert passed on, as the system does it.
std::string system_passing(SystemConversion& c, const std::string& sjis) {
  std::string out;
  std::vector<char> in_buf(sjis.begin(), sjis.end());
  char* in = in_buf.data();
  std::size_t in_left = in_buf.size();
  while (in_left > 0) {
    char chunk[256];
    char* o = chunk;
    std::size_t o_left = sizeof chunk;
    std::size_t r = iconv(c.cd, &in, &in_left, &o, &o_left);
    out.append(chunk, static_cast<std::size_t>(o - chunk));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += *in;
      ++in;
      --in_left;
      iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace

TEST(EncodingTables, EveryByteAndPairConvertsAsTheSystemConvertsIt) {
  SystemConversion utf8("UTF-8", "CP932");
  ASSERT_NE(utf8.cd, reinterpret_cast<iconv_t>(-1));
  for (int a = 0; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    ASSERT_EQ(sjis_to_utf8_passing(one), system_passing(utf8, one)) << a;
    for (int b = 0; b < 256; ++b) {
      const std::string two = {static_cast<char>(a), static_cast<char>(b), 'x'};
      ASSERT_EQ(sjis_to_utf8_passing(two), system_passing(utf8, two)) << a << " " << b;
    }
  }
}

TEST(EncodingTables, EveryCellShowsTheCharacterTheSystemGivesItsPair) {
  SystemConversion utf32("UTF-32LE", "CP932");
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!is_sjis_lead_byte(static_cast<uint8_t>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const uint16_t cell = sjis_cell_code(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
      if (cell_kind(cell) == CellKind::half_glyph) continue;  // the machine's own glyphs
      std::string out;
      char32_t want = U'\uFF1F';
      if (utf32.convert({static_cast<char>(lead), static_cast<char>(trail)}, &out) && out.size() == 4)
        want = static_cast<uint8_t>(out[0]) | (static_cast<uint8_t>(out[1]) << 8) |
               (static_cast<uint8_t>(out[2]) << 16) |
               (static_cast<char32_t>(static_cast<uint8_t>(out[3])) << 24);
      ASSERT_EQ(cell_to_unicode(cell), want) << std::hex << lead << " " << trail;
    }
  }
}

TEST(EncodingTables, EveryUnicodeCharacterBecomesTheBytesTheSystemGivesIt) {
  SystemConversion sjis("CP932", "UTF-32LE");
  for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;
    std::string want;
    if (!sjis.convert({static_cast<char>(ch & 0xFF), static_cast<char>((ch >> 8) & 0xFF),
                       static_cast<char>((ch >> 16) & 0xFF), static_cast<char>(ch >> 24)},
                      &want))
      want.clear();
    ASSERT_EQ(unicode_to_sjis(ch), want) << std::hex << static_cast<uint32_t>(ch);
  }
  std::string utf8;
  for (char32_t ch : {U'漢', U'¥', U'ｱ', U'≒', U'①', U'\U0001F600', U'A'}) append_utf8(utf8, ch);
  EXPECT_EQ(utf8_to_sjis(utf8),
            "\x8a\xbf\x5c\xb1\x81\xe0\x87\x40"
            "A");
}
