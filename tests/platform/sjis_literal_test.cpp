#include "platform/sjis_literal.h"

#include <gtest/gtest.h>

#include <string>

#include "host/encoding.h"

namespace {

template <std::size_t A, std::size_t B>
consteval bool same_bytes(const char (&a)[A], const char (&b)[B]) {
  if (A != B) return false;
  for (std::size_t i = 0; i < A; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// ASCII and its controls pass unchanged; the closing zero is counted.
static_assert(same_bytes("", ""_sjis));
static_assert(same_bytes("[ESC] \\ ~\n\a\t", "[ESC] \\ ~\n\a\t"_sjis));
static_assert(sizeof "元日"_sjis == 5);
// Half-width katakana (and the half-width middle dot) are single bytes A1h-DFh.
static_assert(same_bytes("\xa1\xb1\xdd\xde\xdf\xa5", "｡ｱﾝﾞﾟ･"_sjis));
static_assert(same_bytes("\xc3\xde\xb0\xc0 \x82\xaa", "ﾃﾞｰﾀ が"_sjis));
// Full-width forms whose trail byte is a backslash or below 80h.
static_assert(same_bytes("\x97\\\x92\xe8 \x81` \x81| \x81\x8f \x81_", "予定 ～ － ￥ ＼"_sjis));
// Characters that code page 932 cannot hold, and malformed UTF-8, do not convert (and so stop
// the build where a text holds them).
static_assert(sjis_literal::kConvertible<"漢字ｶﾅ">);
static_assert(!sjis_literal::kConvertible<"😀">);
static_assert(!sjis_literal::kConvertible<"Å">);
static_assert(!sjis_literal::kConvertible<"\xff">);
static_assert(!sjis_literal::kConvertible<"\xe5\x85">);      // cut inside a character
static_assert(!sjis_literal::kConvertible<"\xc0\xae">);      // overlong
static_assert(!sjis_literal::kConvertible<"\xed\xa0\x80">);  // a surrogate

// The conversion while compiling and the program's conversion at its edges use the same table:
// both give the same bytes for a sample of every kind of character.
TEST(SjisLiteral, GivesTheBytesOfTheRuntimeConversion) {
  struct Case {
    const char* sjis;
    const char* utf8;
  } cases[] = {
      {"漢字かなカナ"_sjis, "漢字かなカナ"},
      {"ＡＢＣ０１２ａｂｃ　"_sjis, "ＡＢＣ０１２ａｂｃ　"},
      {"《》【】「」（）・：；？！"_sjis, "《》【】「」（）・：；？！"},
      {"←→↑↓○◎×〓Ω"_sjis, "←→↑↓○◎×〓Ω"},
      {"ｱｲｳｴｵﾊﾟﾋﾟｰ"_sjis, "ｱｲｳｴｵﾊﾟﾋﾟｰ"},
      {"①Ⅰ㈱≒∵"_sjis, "①Ⅰ㈱≒∵"},
      {"熙髙﨑"_sjis, "熙髙﨑"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(c.sjis), utf8_to_sjis(c.utf8)) << c.utf8;
}

TEST(SjisLiteral, ReadsBackAsTheTextItWasWrittenAs) {
  const char* texts[] = {"ﾃﾞｰﾀﾌｧｲﾙが見つかりません.", "スケジュール《年月日》", "［ＥＳＣ］：終了"};
  const char* sjis[] = {"ﾃﾞｰﾀﾌｧｲﾙが見つかりません."_sjis, "スケジュール《年月日》"_sjis,
                        "［ＥＳＣ］：終了"_sjis};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sjis_to_utf8(sjis[i]), texts[i]);
}

}  // namespace
