// The screen texts written as UTF-8 in the program give exactly the Shift-JIS bytes that the
// program held before as hex escapes: each line compares the old bytes with the conversion.
#include <cstddef>

#include "platform/sjis_literal.h"

namespace {

template <std::size_t A, std::size_t B>
consteval bool same_bytes(const char (&a)[A], const char (&b)[B]) {
  if (A != B) return false;
  for (std::size_t i = 0; i < A; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

// file messages
static_assert(same_bytes(" \xa6 \xbe\xb0\xcc\xde\xc3\xde\xb7\xcf\xbe\xdd", " ｦ ｾｰﾌﾞﾃﾞｷﾏｾﾝ"_sjis));
static_assert(same_bytes(" \xce\xb6\xc3\xde \xcd\xdd\xba\xb3 \x81\xa8 ", " ﾎｶﾃﾞ ﾍﾝｺｳ → "_sjis));
static_assert(same_bytes(" \xca \xd7\xb2\xc4\xcc\xdf\xdb\xc3\xb8\xc4\xbb\xda\xc3\xb2\xcf\xbd",
                         " ﾊ ﾗｲﾄﾌﾟﾛﾃｸﾄｻﾚﾃｲﾏｽ"_sjis));
static_assert(same_bytes("\xc3\xde\xa8\xbd\xb8\xb6\xde \xb2\xaf\xca\xdf\xb2\xc3\xde\xbd: ",
                         "ﾃﾞｨｽｸｶﾞ ｲｯﾊﾟｲﾃﾞｽ: "_sjis));
static_assert(same_bytes("\xc3\xde\xa8\xda\xb8\xc4\xd8\xb6\xde \xb1\xd8\xcf\xbe\xdd: ",
                         "ﾃﾞｨﾚｸﾄﾘｶﾞ ｱﾘﾏｾﾝ: "_sjis));
static_assert(same_bytes("\xbe\xb0\xcc\xde\xbc\xcf\xbe\xdd", "ｾｰﾌﾞｼﾏｾﾝ"_sjis));
static_assert(same_bytes(" \xc6 \xbe\xb0\xcc\xde", " ﾆ ｾｰﾌﾞ"_sjis));
static_assert(same_bytes("\xb1\xdc\xbe\xc3 \xbe\xb0\xcc\xde", "ｱﾜｾﾃ ｾｰﾌﾞ"_sjis));

// side files state
static_assert(
    same_bytes(" \x82n\x82"
               "e\x82"
               "e ",
               " ＯＦＦ "_sjis));

// national holidays
static_assert(same_bytes("\x8c\xb3\x93\xfa", "元日"_sjis));
static_assert(same_bytes("\x90\xac\x90l\x82\xcc\x93\xfa", "成人の日"_sjis));
static_assert(same_bytes("\x8c\x9a\x8d\x91\x8bL\x94O\x82\xcc\x93\xfa", "建国記念の日"_sjis));
static_assert(
    same_bytes("\x93V\x8d"
               "c\x92"
               "a\x90\xb6\x93\xfa",
               "天皇誕生日"_sjis));
static_assert(same_bytes("\x8ft\x95\xaa\x82\xcc\x93\xfa", "春分の日"_sjis));
static_assert(same_bytes("\x82\xdd\x82\xc7\x82\xe8\x82\xcc\x93\xfa", "みどりの日"_sjis));
static_assert(
    same_bytes("\x8f\xba\x98"
               "a\x82\xcc\x93\xfa",
               "昭和の日"_sjis));
static_assert(same_bytes("\x8c\x9b\x96@\x8bL\x94O\x93\xfa", "憲法記念日"_sjis));
static_assert(same_bytes("\x82\xb1\x82\xc7\x82\xe0\x82\xcc\x93\xfa", "こどもの日"_sjis));
static_assert(
    same_bytes("\x8a"
               "C\x82\xcc\x93\xfa",
               "海の日"_sjis));
static_assert(same_bytes("\x8eR\x82\xcc\x93\xfa", "山の日"_sjis));
static_assert(same_bytes("\x8ch\x98V\x82\xcc\x93\xfa", "敬老の日"_sjis));
static_assert(same_bytes("\x8fH\x95\xaa\x82\xcc\x93\xfa", "秋分の日"_sjis));
static_assert(same_bytes("\x91\xcc\x88\xe7\x82\xcc\x93\xfa", "体育の日"_sjis));
static_assert(
    same_bytes("\x83X\x83|\x81[\x83"
               "c\x82\xcc\x93\xfa",
               "スポーツの日"_sjis));
static_assert(same_bytes("\x95\xb6\x89\xbb\x82\xcc\x93\xfa", "文化の日"_sjis));
static_assert(same_bytes("\x8b\xce\x98J\x8a\xb4\x8e\xd3\x82\xcc\x93\xfa", "勤労感謝の日"_sjis));
static_assert(same_bytes("\x91\xa6\x88\xca\x82\xcc\x93\xfa", "即位の日"_sjis));
static_assert(
    same_bytes("\x91\xa6\x88\xca\x97\xe7\x90\xb3\x93"
               "a\x82\xcc\x8bV",
               "即位礼正殿の儀"_sjis));
static_assert(same_bytes("\x90U\x91\xd6\x8bx\x93\xfa", "振替休日"_sjis));
static_assert(same_bytes("\x8d\x91\x96\xaf\x82\xcc\x8bx\x93\xfa", "国民の休日"_sjis));

// ics text
static_assert(same_bytes("\x81\xac", "〓"_sjis));

// agenda
static_assert(same_bytes("\x90U\x91\xd6\x8bx\x93\xfa", "振替休日"_sjis));
static_assert(same_bytes("\x8bx\x93\xfa", "休日"_sjis));

// menu page
static_assert(same_bytes(" \x81y \x81z ", " 【 】 "_sjis));
static_assert(same_bytes("\x81s", "《"_sjis));
static_assert(same_bytes("\x81t", "》"_sjis));

// allocation
static_assert(same_bytes("\xd2\xd3\xd8\xb0\xb4\xd7\xb0!", "ﾒﾓﾘｰｴﾗｰ!"_sjis));

// startup
static_assert(same_bytes(
    "\xc3\xde\xb0\xc0\xcc\xa7\xb2\xd9\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1.\a",
    "ﾃﾞｰﾀﾌｧｲﾙが見つかりません.\a"_sjis));
static_assert(same_bytes(
    "\n\x89\xbd\x82\xa9\x83L\x81[\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2.",
    "\n何かキーを押してください."_sjis));

// export dialog
static_assert(
    same_bytes("\x83t\x83@\x83"
               "C\x83\x8b\x96\xbc",
               "ファイル名"_sjis));
static_assert(same_bytes("\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1", "書き込めません"_sjis));

// credits
static_assert(same_bytes("\x83\xb6", "Ω"_sjis));

// utilities
static_assert(same_bytes("\xbd\xb9\xbc\xde\xad\xb0\xd9\xc3\xde\xb0\xc0\xa5\xbf\xb0\xc4",
                         "ｽｹｼﾞｭｰﾙﾃﾞｰﾀ･ｿｰﾄ"_sjis));
static_assert(same_bytes("%ld.%02ld\x94{", "%ld.%02ld倍"_sjis));
static_assert(
    same_bytes("\x82"
               "b\x82o\x82t \x82rpeed",
               "ＣＰＵ Ｓpeed"_sjis));
