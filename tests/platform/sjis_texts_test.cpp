// The screen texts written as UTF-8 in the program give exactly the Shift-JIS bytes that the
// program held before as hex escapes: each line compares the old bytes with the conversion.
#include <cstddef>

#include "platform/sjis_literal.h"

namespace {

// Both arrays are taken by reference, so A and B are the full sizes with the closing zero: for 元日
// each is 5. The comparison is consteval and runs only while compiling. A false result fails its
// static_assert and stops the build, so a wrong text shows up before any test is run.
template <std::size_t A, std::size_t B>
consteval bool same_bytes(const char (&a)[A], const char (&b)[B]) {
  // The sizes have to agree before the loop, which uses A as the limit for both arrays. With a
  // longer than b it would read past the end of b, which is not allowed in a constant expression,
  // and the compiler would complain about that instead of giving a plain false.
  if (A != B) return false;
  // The loop takes in the closing zero as well. Both sides are char, so it makes no difference for
  // bytes of 80h and above whether char is signed.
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
// In half-width katakana the voicing marks are characters of their own: ﾃﾞ is the two bytes C3 DE
// and ﾊﾟ is CA DF. With its blanks and the colon the text comes to 18 bytes. The blank at the end
// counts too, and dropping it from one side fails the size check.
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
// 人 is 90 6C, and 6C is the ASCII code of l, so a bare l stands in the old literal. The second
// byte of a double-byte character lies in 40-7E or 80-FC, which is why letters and signs turn up
// in the middle of Japanese texts in this form.
static_assert(same_bytes("\x90\xac\x90l\x82\xcc\x93\xfa", "成人の日"_sjis));
static_assert(same_bytes("\x8c\x9a\x8d\x91\x8bL\x94O\x82\xcc\x93\xfa", "建国記念の日"_sjis));
// A hex escape takes in every hex digit that follows it. 皇 is 8D 63 and 誕 is 92 61, with second
// bytes written as c and a; without the breaks, \x8dc and \x92a would each be read as one number
// too large for a char. Adjacent pieces are joined after their escapes have been read, so the
// breaks add no bytes.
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
// 法 is 96 40, with @ as its second byte, the lowest value one can have. 記 (8B 4C) and 念 (94 4F)
// end in L and O. None of these is a hex digit, so the literal needs no break.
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
// スポーツ is 83 58, 83 7C, 81 5B and 83 63, with the second bytes X, |, [ and c. Only c is a hex
// digit, so the one break stands before it. A search for | or [ byte by byte would hit the inside
// of a character here.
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
// The x is the second byte of 休 (8B 78), not the start of an escape, which would need a backslash
// before it. The text is four bytes long: 8B, 78, 93, FA.
static_assert(same_bytes("\x8bx\x93\xfa", "休日"_sjis));

// menu page
static_assert(same_bytes(" \x81y \x81z ", " 【 】 "_sjis));
// The two brackets are 81 73 and 81 74, written as s and t. They differ by one in the second byte
// only, so an opening bracket put in place of a closing one is easy to overlook in the old form.
static_assert(same_bytes("\x81s", "《"_sjis));
static_assert(same_bytes("\x81t", "》"_sjis));

// allocation
static_assert(same_bytes("\xd2\xd3\xd8\xb0\xb4\xd7\xb0!", "ﾒﾓﾘｰｴﾗｰ!"_sjis));

// startup
static_assert(same_bytes(
    "\xc3\xde\xb0\xc0\xcc\xa7\xb2\xd9\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1.\a",
    "ﾃﾞｰﾀﾌｧｲﾙが見つかりません.\a"_sjis));
// The newline passes through as 0A. The sentence ends with the ASCII full stop, one byte, and not
// with the Japanese 。, which would take two and fail the size check.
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
// The format directives are ASCII and pass unchanged. 倍 is 94 7B, with { as its second byte.
// Second bytes start at 40h, so a % (25h) can never come from inside a double-byte character and
// be taken for a directive.
static_assert(same_bytes("%ld.%02ld\x94{", "%ld.%02ld倍"_sjis));
// Only the capitals are full-width: Ｓpeed is 82 72 followed by the four ASCII letters of "peed". Ｃ
// is 82 62, a b that has to be kept apart from its escape, while Ｐ and Ｕ end in o and t, which are
// no hex digits.
static_assert(
    same_bytes("\x82"
               "b\x82o\x82t \x82rpeed",
               "ＣＰＵ Ｓpeed"_sjis));

// launch
static_assert(same_bytes(
    "\n\x89\xbd\x82\xa9\x83L\x81[\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2.",
    "\n何かキーを押してください."_sjis));
static_assert(
    same_bytes("EXIT \x82\xc5\x95\x9c\x8b"
               "A.",
               "EXIT で復帰."_sjis));

// screen saver
static_assert(same_bytes("\x83\xb6", "Ω"_sjis));

// drive info
static_assert(
    same_bytes("\x82"
               "cisk \x82hnformation",
               "Ｄisk Ｉnformation"_sjis));
// The blanks set the columns, counted in bytes: 全容量 takes 6 and four blanks follow, so 使用容量 starts
// at byte 10, 残り容量 at 22, S/C at 32 and B/S at 37. A changed heading moves all those after it
// unless its blanks change too.
static_assert(
    same_bytes("\x91S\x97"
               "e\x97\xca    \x8eg\x97p\x97"
               "e\x97\xca    \x8e"
               "c\x82\xe8\x97"
               "e\x97\xca  S/C  B/S",
               "全容量    使用容量    残り容量  S/C  B/S"_sjis));

// header
static_assert(same_bytes("\x94N", "年"_sjis));
static_assert(same_bytes("\x8c\x8e", "月"_sjis));
static_assert(same_bytes("\x93\xfa", "日"_sjis));
// The r belongs to Ｓ (82 72) and only "un" is ASCII. Each of the seven day names is a full-width
// capital and two plain letters, four bytes in all.
static_assert(same_bytes("\x82run", "Ｓun"_sjis));
static_assert(same_bytes("\x82lon", "Ｍon"_sjis));
static_assert(same_bytes("\x82sue", "Ｔue"_sjis));
static_assert(same_bytes("\x82ved", "Ｗed"_sjis));
static_assert(same_bytes("\x82shu", "Ｔhu"_sjis));
// The only day name that needs a break: Ｆ is 82 65, and its second byte is written as e, a hex
// digit.
static_assert(
    same_bytes("\x82"
               "eri",
               "Ｆri"_sjis));
static_assert(same_bytes("\x82rat", "Ｓat"_sjis));
// Seven characters of two bytes each with nothing between them, 14 bytes: 日 is at byte 0, 月 at 2
// and 土 at 12. A half-width character or a blank in the list would shift all the days after it.
static_assert(same_bytes("\x93\xfa\x8c\x8e\x89\xce\x90\x85\x96\xd8\x8b\xe0\x93y", "日月火水木金土"_sjis));
static_assert(same_bytes("\x97j\x93\xfa", "曜日"_sjis));

// search
static_assert(same_bytes("\x83X\x83P\x83W\x83\x85\x81[\x83\x8b\x81s\x94N\x8c\x8e\x93\xfa\x81t",
                         "スケジュール《年月日》"_sjis));
static_assert(same_bytes("\x83X\x83P\x83W\x83\x85\x81[\x83\x8b\x81s\x8a\xfa\x8a\xd4\x81t",
                         "スケジュール《期間》"_sjis));
static_assert(same_bytes("\x83X\x83P\x83W\x83\x85\x81[\x83\x8b\x81s\x95\xb6\x8e\x9a\x97\xf1\x81t",
                         "スケジュール《文字列》"_sjis));
// The two full-width blanks (81 40 each, written as @) bring イベント from 8 to 12 bytes, the length
// of スケジュール. The bracket 《 therefore starts at byte 12 in both kinds of title, and in 個人データ with
// its one blank as well.
static_assert(
    same_bytes("\x83"
               "C\x83x\x83\x93\x83g\x81@\x81@\x81s\x8c\x8e\x93\xfa\x81t",
               "イベント　　《月日》"_sjis));
static_assert(
    same_bytes("\x83"
               "C\x83x\x83\x93\x83g\x81@\x81@\x81s\x8a\xfa\x8a\xd4\x81t",
               "イベント　　《期間》"_sjis));
static_assert(
    same_bytes("\x83"
               "C\x83x\x83\x93\x83g\x81@\x81@\x81s\x95\xb6\x8e\x9a\x97\xf1\x81t",
               "イベント　　《文字列》"_sjis));
static_assert(
    same_bytes("\x8c\xc2\x90l\x83"
               "f\x81[\x83^\x81@\x81s\x95\xb6\x8e\x9a\x97\xf1\x81t",
               "個人データ　《文字列》"_sjis));
static_assert(
    same_bytes("\x83X\x83P\x83W\x83\x85\x81[\x83\x8b\x8c\x9f\x8d\xf5\x81"
               "F",
               "スケジュール検索："_sjis));
static_assert(
    same_bytes("\x83"
               "C\x83x\x83\x93\x83g\x8c\x9f\x8d\xf5\x81"
               "F",
               "イベント検索："_sjis));
// The same words as the line before with a blank in front. They are two different texts, 15 and 14
// bytes without the closing zero, and the size check alone would tell them apart.
static_assert(
    same_bytes(" \x83"
               "C\x83x\x83\x93\x83g\x8c\x9f\x8d\xf5\x81"
               "F",
               " イベント検索："_sjis));
static_assert(
    same_bytes("\x8c\xc2\x90l\x83"
               "f\x81[\x83^\x8c\x9f\x8d\xf5\x81"
               "F",
               "個人データ検索："_sjis));
static_assert(same_bytes("\x82rchedule  \x82kist", "Ｓchedule  Ｌist"_sjis));
static_assert(same_bytes("\x8c\x8f", "件"_sjis));
static_assert(same_bytes("\x8a\xfa\x8a\xd4", "期間"_sjis));
static_assert(same_bytes("\x94N/\x8c\x8e/\x93\xfa", "年/月/日"_sjis));
static_assert(same_bytes("\x8c\x8e/\x93\xfa", "月/日"_sjis));
// ～ is the full-width tilde, which code page 932 keeps at 81 60. The wave dash looks almost the
// same but is another Unicode character, so retyping the text with an input method can change what
// is converted.
static_assert(same_bytes("\x81` [", "～ ["_sjis));
static_assert(same_bytes("%s%s\x81`%s", "%s%s～%s"_sjis));
static_assert(same_bytes("\x8c\x9f\x8d\xf5\x95\xb6\x8e\x9a\x97\xf1", "検索文字列"_sjis));
static_assert(
    same_bytes("\x83"
               "f\x81[\x83^\x8c\x9f\x8d\xf5",
               "データ検索"_sjis));

// day window
static_assert(same_bytes(" \x82soday's  \x82rchedule ", " Ｔoday's  Ｓchedule "_sjis));
// Titles of this window are 21 bytes long: here 5 blanks, 10 bytes of text and 6 blanks. Today's
// and tomorrow's titles in English and the HELP title come to 21 as well, so a new wording needs
// its blanks counted again.
static_assert(same_bytes("     \x8d\xa1\x93\xfa\x82\xcc\x97\\\x92\xe8      ", "     今日の予定      "_sjis));
static_assert(same_bytes("\x82somorrow's \x82rchedule", "Ｔomorrow's Ｓchedule"_sjis));
static_assert(same_bytes("     \x96\xbe\x93\xfa\x82\xcc\x97\\\x92\xe8      ", "     明日の予定      "_sjis));
static_assert(
    same_bytes("      \x82g\x82"
               "d\x82k\x82o       ",
               "      ＨＥＬＰ       "_sjis));
// The middle dot is the half-width one, the single byte A5. The full-width ・ would be 81 45 and
// make the label a byte longer.
static_assert(same_bytes("[f\xa5%d]", "[f･%d]"_sjis));

// schedule editor
static_assert(
    same_bytes("\xbd\xb9\xbc\xde\xad\xb0\xd9\xcc\xa7\xb2\xd9\xa6 "
               "\xbe\xb0\xcc\xde\xc3\xde\xb7\xcf\xbe\xdd",
               "ｽｹｼﾞｭｰﾙﾌｧｲﾙｦ ｾｰﾌﾞﾃﾞｷﾏｾﾝ"_sjis));
static_assert(same_bytes("       \x8c\x8e  \x93\xfa\x82\xcc\x97\\\x92\xe8   ",
                         "       月  日の予定   "_sjis));
static_assert(same_bytes("\x8c\x8e  \x93\xfa\x82\xcc\x97\\\x92\xe8", "月  日の予定"_sjis));
// Here it is a digit that forces the breaks: \xa5 followed directly by 5 would be read as the one
// number A55h. Digits count as hex digits just as the letters a to f do.
static_assert(
    same_bytes("f\xa5"
               "5:Save  f\xa5"
               "6:DEL",
               "f･5:Save  f･6:DEL"_sjis));
// The second bytes of ～ and 挿 are ` and }, which end an escape by themselves. Only the 1 and the 4
// after the middle dots need a break.
static_assert(
    same_bytes("\x81\xa9\x81\xa8[TAB]   [f\xa5"
               "1]\x81`[f\xa5"
               "4]:\x91}\x93\xfc  +[SHIFT]:\x8bL\x89\xaf  ",
               "←→[TAB]   [f･1]～[f･4]:挿入  +[SHIFT]:記憶  "_sjis));
static_assert(same_bytes(" \x97\\\x92\xe8\x90\xdd\x92\xe8 ", " 予定設定 "_sjis));

// calendar
static_assert(same_bytes(" %04d\x94N%2d\x8c\x8e", " %04d年%2d月"_sjis));
// Unlike the day row of the header, this one has a blank between the days, so a day takes three
// bytes: 日 is at 0, 月 at 3 and 土 at 18, and the row is 20 bytes long.
static_assert(same_bytes("\x93\xfa \x8c\x8e \x89\xce \x90\x85 \x96\xd8 \x8b\xe0 \x93y",
                         "日 月 火 水 木 金 土"_sjis));
static_assert(
    same_bytes("\x82"
               "balendar  ",
               "Ｃalendar  "_sjis));

// environment settings
static_assert(
    same_bytes("\x82n\x82"
               "e\x82"
               "e",
               "ＯＦＦ"_sjis));
// The blanks bring short values to the length of ＯＦＦ: a blank, four bytes and a blank make 6. The
// values down to 任意 keep to this, with １０個 or ２０分 filling the 6 bytes without blanks. A value of
// another length would leave its neighbours uneven.
static_assert(same_bytes(" \x82n\x82m ", " ＯＮ "_sjis));
static_assert(same_bytes(" \x82Q\x82S ", " ２４ "_sjis));
static_assert(same_bytes(" \x82P\x82Q ", " １２ "_sjis));
static_assert(same_bytes(" \x96\x88\x8c\x8e ", " 毎月 "_sjis));
static_assert(same_bytes(" \x96\x88\x93\xfa ", " 毎日 "_sjis));
static_assert(same_bytes(" \x82T\x8c\xc2 ", " ５個 "_sjis));
static_assert(same_bytes("\x82P\x82O\x8c\xc2", "１０個"_sjis));
static_assert(
    same_bytes("\x82n\x82"
               "e\x82"
               "e",
               "ＯＦＦ"_sjis));
static_assert(same_bytes(" \x82P\x95\xaa ", " １分 "_sjis));
static_assert(same_bytes(" \x82R\x95\xaa ", " ３分 "_sjis));
static_assert(same_bytes(" \x82T\x95\xaa ", " ５分 "_sjis));
static_assert(same_bytes("\x82P\x82O\x95\xaa", "１０分"_sjis));
static_assert(same_bytes("\x82Q\x82O\x95\xaa", "２０分"_sjis));
static_assert(same_bytes("\x82R\x82O\x95\xaa", "３０分"_sjis));
static_assert(
    same_bytes(" \x94"
               "C\x88\xd3 ",
               " 任意 "_sjis));
// This ＯＦＦ has a blank on each side and is 8 bytes long, to match the group that follows: 内部 with
// two blanks on each side, and 外部 with a blank, a sign and a blank, are 8 bytes too. It cannot
// stand in for the 6-byte ＯＦＦ above.
static_assert(
    same_bytes(" \x82n\x82"
               "e\x82"
               "e ",
               " ＯＦＦ "_sjis));
static_assert(same_bytes("  \x93\xe0\x95\x94  ", "  内部  "_sjis));
// × is 81 7E, with ~ as its second byte, the last value before the gap at 7F. ○ and ◎ in the next
// lines are 81 9B and 81 9D, beyond the gap, and are written as escapes.
static_assert(same_bytes("\x8aO\x95\x94 \x81~ ", "外部 × "_sjis));
static_assert(same_bytes("\x8aO\x95\x94 \x81\x9b ", "外部 ○ "_sjis));
static_assert(same_bytes("\x8aO\x95\x94 \x81\x9d ", "外部 ◎ "_sjis));
static_assert(
    same_bytes("\x82n\x82"
               "e\x82"
               "e",
               "ＯＦＦ"_sjis));
static_assert(same_bytes(" \x82n\x82m ", " ＯＮ "_sjis));
static_assert(same_bytes("\x8fI\x97\xb9\x8e\x9e", "終了時"_sjis));
static_assert(same_bytes("\x8d\xa1\x93\xfa\x82\xcc\x97\\\x92\xe8", "今日の予定"_sjis));
static_assert(same_bytes("\x96\xbe\x93\xfa\x82\xcc\x97\\\x92\xe8", "明日の予定"_sjis));
static_assert(same_bytes("\x83J\x83\x8c\x83\x93\x83_\x81[", "カレンダー"_sjis));
static_assert(
    same_bytes(" \x82g\x82"
               "d\x82k\x82o ",
               " ＨＥＬＰ "_sjis));
static_assert(same_bytes("  \x8ai\x8c\xbe  ", "  格言  "_sjis));
// Half-width and full-width characters are mixed: ｼｽﾃﾑ takes four bytes and 情報 another four. The
// length in bytes therefore does not follow from the number of characters, six here.
static_assert(same_bytes("\xbc\xbd\xc3\xd1\x8f\xee\x95\xf1", "ｼｽﾃﾑ情報"_sjis));
static_assert(same_bytes("  \x95W\x8f\x80  ", "  標準  "_sjis));
static_assert(same_bytes("\x8e\x9e  \x95\xf1", "時  報"_sjis));
static_assert(
    same_bytes("\x82"
               "e\x82"
               "d\x82o\x90\xd8\x91\xd6",
               "ＦＥＰ切替"_sjis));
static_assert(same_bytes("\x8fI\x97\xb9\xd2\xc6\xad\xb0", "終了ﾒﾆｭｰ"_sjis));
static_assert(
    same_bytes("\x83}\x83"
               "E\x83X\x8eg\x97p",
               "マウス使用"_sjis));
static_assert(
    same_bytes("\x82"
               "e\x82"
               "d\x82o\xcd\xde\xd9\xc4",
               "ＦＥＰﾍﾞﾙﾄ"_sjis));
static_assert(same_bytes("\x8e\xa9\x93\xae\x8bx\x93\xfa", "自動休日"_sjis));
// 表 is 95 5C, and 5C is the backslash, which has to be doubled in the old literal. The three
// backslashes in a row are thus one byte of 表 and the start of the escape for 示 (8E A6). On the
// UTF-8 side nothing needs doubling.
static_assert(same_bytes("\x8f\x89\x8a\xfa\x95\\\x8e\xa6", "初期表示"_sjis));
static_assert(same_bytes("\x81\xa9\x81\xa8:[TAB]", "←→:[TAB]"_sjis));
static_assert(same_bytes("\x8f\xc4\x95t\x96h\x8e~", "焼付防止"_sjis));
static_assert(same_bytes("(\x95\\\x8e\xa6)", "(表示)"_sjis));
static_assert(same_bytes("\xd8\xc4\xd7\xb8\xc4", "ﾘﾄﾗｸﾄ"_sjis));
static_assert(same_bytes("\x8f\xc4\x95t\x8aO\x95\x94PRG", "焼付外部PRG"_sjis));
static_assert(same_bytes("12/24\x95\\\x8e\xa6", "12/24表示"_sjis));
static_assert(same_bytes("OLD \xcc\xa7\xb2\xd9", "OLD ﾌｧｲﾙ"_sjis));
static_assert(same_bytes("FKEY\x8f\x89\x8a\xfa", "FKEY初期"_sjis));
static_assert(
    same_bytes("\x95"
               "b\x90j\x95\\\x8e\xa6",
               "秒針表示"_sjis));
static_assert(same_bytes("\x8e\xa9\x93\xae\x83J\x83\x89\x81[", "自動カラー"_sjis));
static_assert(
    same_bytes("\x8f\xf3\x91\xd4\x95\x9c\x8b"
               "A",
               "状態復帰"_sjis));
static_assert(same_bytes("\x8c\x9f\x8d\xf5\xcc\xa7\xb2\xd9", "検索ﾌｧｲﾙ"_sjis));
static_assert(same_bytes("\x97\\\x92\xe8\x97\\\x97\xe9", "予定予鈴"_sjis));
static_assert(same_bytes("\x8bN\x93\xae\x8e\x9e\x8e\xc0\x8ds", "起動時実行"_sjis));
static_assert(
    same_bytes("\x83"
               "f\x81[\x83^\x8fo\x97\xcd",
               "データ出力"_sjis));
static_assert(
    same_bytes("\x95W\x8f\x80_\x82"
               "e\x82"
               "d\x82o",
               "標準_ＦＥＰ"_sjis));
static_assert(
    same_bytes("\x8a\xc2\x8b\xab\x83"
               "f\x81[\x83^\x90\xdd\x92\xe8_",
               "環境データ設定_"_sjis));
// The full-width １ is 82 50, two bytes, and not the ASCII digit 31h.
static_assert(same_bytes("\x82P", "１"_sjis));
static_assert(same_bytes("\x82Q", "２"_sjis));

// registration editor
static_assert(
    same_bytes("\x82n\x82"
               "e\x82"
               "e",
               "ＯＦＦ"_sjis));
static_assert(same_bytes(" \x82n\x82m ", " ＯＮ "_sjis));
static_assert(same_bytes("  \x95W\x8f\x80  ", "  標準  "_sjis));
static_assert(
    same_bytes("\x82"
               "e\x82"
               "d\x82o",
               "ＦＥＰ"_sjis));
// 止 is 8E 7E, so the ~ in front of the blanks is part of the word. Two labels share this one text,
// with オプション starting at byte 17, after 8 bytes of text and 9 blanks.
static_assert(same_bytes("\x88\xea\x8e\x9e\x92\xe2\x8e~         \x83I\x83v\x83V\x83\x87\x83\x93",
                         "一時停止         オプション"_sjis));
// ム is 83 80, the first second byte after the gap: 7F is never used, so katakana codes jump from
// 7E to 80.
static_assert(same_bytes("\x95\\\x8e\xa6\x83l\x81[\x83\x80", "表示ネーム"_sjis));
static_assert(same_bytes("\x83R\x83\x81\x83\x93\x83g", "コメント"_sjis));
static_assert(same_bytes("\x8bN\x93\xae \x83p\x83X", "起動 パス"_sjis));
static_assert(same_bytes("\x8bN\x93\xae\xcc\xdf\xdb\xb8\xde\xd7\xd1", "起動ﾌﾟﾛｸﾞﾗﾑ"_sjis));
// The two directives take their arguments in this order, the page first and then the number. A
// translation or rewording that swaps them has to swap the arguments as well.
static_assert(
    same_bytes("\x8bN\x93\xae\x83"
               "f\x81[\x83^\x90\xdd\x92\xe8    Page<%d>  No.%d",
               "起動データ設定    Page<%d>  No.%d"_sjis));
static_assert(same_bytes("\x8f\xed\x92\x93\x83\x82\x81[\x83h", "常駐モード"_sjis));
// → is 81 A8 and ← is 81 A9. The arrows differ in the last bit only, so a wrong direction hardly
// shows in the old bytes.
static_assert(same_bytes("TAB \x81\xa8", "TAB →"_sjis));
static_assert(
    same_bytes("\x8bN\x93\xae\x83"
               "f\x81[\x83^\x90\xdd\x92\xe8   \xcc\xa7\xdd\xb8\xbc\xae\xdd\xb7\xb0  No.%2d",
               "起動データ設定   ﾌｧﾝｸｼｮﾝｷｰ  No.%2d"_sjis));
static_assert(same_bytes("\x8f\xed\x92\x93\x83\x82\x81[\x83h", "常駐モード"_sjis));
static_assert(same_bytes("\x81\xa9 TAB", "← TAB"_sjis));

// copy delete
static_assert(
    same_bytes("[f\xa5"
               "1]\x81`[f\xa5"
               "6] \x81"
               "F\x91}\x93\xfc",
               "[f･1]～[f･6] ：挿入"_sjis));
static_assert(
    same_bytes(" \x81V + [SHIFT]\x81"
               "F\x8bL\x89\xaf",
               " 〃 + [SHIFT]：記憶"_sjis));
// The sign is the full-width minus, 81 7C, with | as its second byte. The nine blanks put the
// colon at byte 13, where the other lines of this help have it too: [RETURN] with five blanks and
// [ESC] with eight also come to 13.
static_assert(
    same_bytes("[\x81|]         \x81"
               "F\x8d\xed\x8f\x9c",
               "[－]         ：削除"_sjis));
static_assert(
    same_bytes("[RETURN]     \x81"
               "F\x8bL\x98^",
               "[RETURN]     ：記録"_sjis));
static_assert(
    same_bytes("[ESC]        \x81"
               "F\x94j\x8a\xfc",
               "[ESC]        ：破棄"_sjis));
static_assert(
    same_bytes("      \x82g\x82"
               "d\x82k\x82o       ",
               "      ＨＥＬＰ       "_sjis));
// Two blanks, 16 bytes of text and three blanks make 21, the same length as the HELP title before
// it.
static_assert(
    same_bytes("  \x83"
               "f\x81[\x83^\x95\xa1\x8e\xca\x81"
               "E\x8d\xed\x8f\x9c   ",
               "  データ複写・削除   "_sjis));
static_assert(same_bytes("\xcc\xa7\xdd\xb8\xbc\xae\xdd\xb7\xb0\x90\xdd\x92\xe8\x95\xcf\x8dX",
                         "ﾌｧﾝｸｼｮﾝｷｰ設定変更"_sjis));
// The break in this literal comes before a backslash and not before a hex digit. It only splits a
// long line and could stand at the end of any escape.
static_assert(
    same_bytes("\x95\xcf\x8dX\x82\xb7\x82\xe9\xcc\xa7\xdd\xb8\xbc\xae\xdd\xb7\xb0\x82\xf0\x89\x9f"
               "\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2.",
               "変更するﾌｧﾝｸｼｮﾝｷｰを押してください."_sjis));

// screen session
static_assert(same_bytes("\x82puit  \x82lenu", "Ｑuit  Ｍenu"_sjis));
static_assert(same_bytes("Korvex\x82\xf0\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H",
                         "Korvexを終了しますか？"_sjis));
// The text has both kinds of break: those before f and B keep デ (83 66) and ィ (83 42) from running
// into their escapes, and the later one only splits the line.
static_assert(
    same_bytes("\x83"
               "f\x83"
               "B\x83\x8c\x83N\x83g\x83\x8a\x96\xbc\x82\xc9\x90\xa7\x8c\xe4\x95\xb6\x8e\x9a"
               "\x82\xaa\x82\xa0\x82\xe8\x8bN\x93\xae\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1",
               "ディレクトリ名に制御文字があり起動できません"_sjis));

// help
static_assert(
    same_bytes("[\x82"
               "d\x82r\x82"
               "b][\x82p]    \x81"
               "FKorvex\x8fI\x97\xb9",
               "[ＥＳＣ][Ｑ]    ：Korvex終了"_sjis));
// Two look-alikes stand in one line: メニュ－ is written with the full-width minus (81 7C) and ページ
// with the long vowel mark ー (81 5B). Making them the same changes the bytes and stops the build.
// The key part of each of these help lines is 16 bytes long, so that the colons stand below each
// other.
static_assert(
    same_bytes("[\x82o][\x82rpace][\x82O]\x81"
               "F\x83\x81\x83j\x83\x85\x81|\x83y\x81[\x83W\x91I\x91\xf0",
               "[Ｐ][Ｓpace][０]：メニュ－ページ選択"_sjis));
static_assert(
    same_bytes("[\x82k]            \x81"
               "F\x83h\x83\x89\x83"
               "C\x83u\x95\xcf\x8dX",
               "[Ｌ]            ：ドライブ変更"_sjis));
static_assert(
    same_bytes("[\x82h]            \x81"
               "F\x83h\x83\x89\x83"
               "C\x83u\x8f\xee\x95\xf1",
               "[Ｉ]            ：ドライブ情報"_sjis));
static_assert(
    same_bytes("[\x82w][\x82"
               "f]        \x81"
               "F\x82"
               "c\x82n\x82r\x83R\x83}\x83\x93\x83h\x8e\xc0\x8ds",
               "[Ｘ][Ｇ]        ：ＤＯＳコマンド実行"_sjis));
static_assert(
    same_bytes("[\x81"
               "D]            \x81"
               "F\x89\xe6\x96\xca\x8f\xc4\x95t\x96h\x8e~\x8b@\x94\\\x8bN\x93\xae",
               "[．]            ：画面焼付防止機能起動"_sjis));
// Six full-width blanks (81 40 each) stand between the key and the colon. They take 12 bytes, as
// many as the twelve ASCII blanks in the lines around, so the colon stays at byte 16. The two
// kinds look the same on screen but not in the bytes.
static_assert(
    same_bytes("[\x82"
               "b]\x81@\x81@\x81@\x81@\x81@\x81@\x81"
               "F\x89\xe6\x96\xca\xb6\xd7\xb0\x95\xcf\x8dX  (ZOZAR)",
               "[Ｃ]　　　　　　：画面ｶﾗｰ変更  (ZOZAR)"_sjis));
static_assert(
    same_bytes("[\x82"
               "d][\x82q]        \x81"
               "F\x8a\xc2\x8b\xab\x83"
               "f\x81|\x83^\x90\xdd\x92\xe8 \x82P,\x82Q",
               "[Ｅ][Ｒ]        ：環境デ－タ設定 １,２"_sjis));
static_assert(
    same_bytes("[\x82"
               "c][\x82"
               "e]        \x81"
               "F\x83v\x83\x8d\x83O\x83\x89\x83\x80\x93o\x98^\x81"
               "E\x95\xcf\x8dX",
               "[Ｄ][Ｆ]        ：プログラム登録・変更"_sjis));
static_assert(
    same_bytes("[\x81{][\x82s][\x81|]    \x81"
               "F\x83"
               "f\x81[\x83^\x92\xc7\x89\xc1\x81"
               "E\x95\xa1\x8e\xca\x81"
               "E\x8d\xed\x8f\x9c",
               "[＋][Ｔ][－]    ：データ追加・複写・削除"_sjis));
static_assert(
    same_bytes("[\x81\x97]            \x81"
               "F\xcc\xa7\xdd\xb8\xbc\xae\xdd\xb7\xb0\x95\\\x8e\xa6\x90\xd8\x91\xd6(5 <-> 10)",
               "[＠]            ：ﾌｧﾝｸｼｮﾝｷｰ表示切替(5 <-> 10)"_sjis));
static_assert(
    same_bytes("[\x82s\x82`\x82"
               "a]        \x81"
               "F\xcc\xa7\xdd\xb8\xbc\xae\xdd\xb7\xb0\x95\\\x8e\xa6\x90\xd8\x91\xd6("
               "5\x8c\xc2\x95\\\x8e\xa6\x8e\x9e)",
               "[ＴＡＢ]        ：ﾌｧﾝｸｼｮﾝｷｰ表示切替(5個表示時)"_sjis));
// ／ is 81 5E, with ^ as its second byte, while the slash between 格言 and システム is the plain ASCII
// one.
static_assert(
    same_bytes("[\x81^]            \x81"
               "F\x8ai\x8c\xbe/\x83V\x83X\x83"
               "e\x83\x80\x8f\xee\x95\xf1\x95\\\x8e\xa6\x90\xd8\x91\xd6",
               "[／]            ：格言/システム情報表示切替"_sjis));
static_assert(
    same_bytes("[\x82g\x82"
               "d\x82k\x82o]      \x81"
               "F\x8a\xc8\x92P\x82\xc8\x83L\x81[\x90\xe0\x96\xbe\x95\\\x8e\xa6",
               "[ＨＥＬＰ]      ：簡単なキー説明表示"_sjis));
static_assert(
    same_bytes("[\x82i]\x81@\x81@\x81@\x81@\x81@\x81@\x81"
               "F\x8b@\x94\\\x88\xea\x97\x97    (\xbd\xb9\xbc\xde\xad\xb0\xd7\x8a\xd6\x8cW)",
               "[Ｊ]　　　　　　：機能一覧    (ｽｹｼﾞｭｰﾗ関係)"_sjis));
static_assert(
    same_bytes("[\x82r]            \x81"
               "F\x83X\x83P\x83W\x83\x85\x81[\x83\x8b\x83"
               "f\x81[\x83^\x95\xd2\x8fW",
               "[Ｓ]            ：スケジュールデータ編集"_sjis));
static_assert(
    same_bytes("[\x82`]            \x81"
               "F\x97\\\x92\xe8\x88\xea\x97\x97\x95\\\x8e\xa6 "
               "(\xb6\xb0\xbf\xd9\xb7\xb0\x82\xc5\xbd\xb8\xdb\xb0\xd9)",
               "[Ａ]            ：予定一覧表示 (ｶｰｿﾙｷｰでｽｸﾛｰﾙ)"_sjis));
// The key is the full-width yen sign, 81 8F, two bytes that have nothing to do with 5C. The one 5C
// in this text is the second byte of 予.
static_assert(
    same_bytes("[\x81\x8f][\x81O]        \x81"
               "F\x97\\\x92\xe8\x83t\x83\x8b\x95\\\x8e\xa6",
               "[￥][＾]        ：予定フル表示"_sjis));
// ＝ is 81 81: the same value serves as first and as second byte. A single byte therefore does not
// tell which half it is, and code that walks such a text has to start from its beginning.
static_assert(
    same_bytes("[\x81\x96][\x81\x81]        \x81"
               "F\x97\\\x92\xe8\x83y\x81[\x83W\x90\xd8\x91\xd6   (more/back)",
               "[＊][＝]        ：予定ページ切替   (more/back)"_sjis));
// Here too the long marks of デ－タ and モ－ド are the full-width minus, 81 7C.
static_assert(
    same_bytes("[\x82j]\x81@\x81@\x81@\x81@\x81@\x81@\x81"
               "F\x83"
               "f\x81|\x83^\x8c\x9f\x8d\xf5\x83\x82\x81|\x83h",
               "[Ｋ]　　　　　　：デ－タ検索モ－ド"_sjis));
static_assert(
    same_bytes("[\x82l][\x82m][\x82"
               "a][\x82u]\x81"
               "F\x82l\x82"
               "d\x82l\x82n_\x82P\x81`\x82S",
               "[Ｍ][Ｎ][Ｂ][Ｖ]：ＭＥＭＯ_１～４"_sjis));
static_assert(
    same_bytes("[\x82y]            \x81"
               "F\x82l\x82"
               "d\x82l\x82n_\x82T    (For TOLVERA)",
               "[Ｚ]            ：ＭＥＭＯ_５    (For TOLVERA)"_sjis));
static_assert(
    same_bytes("[\x82v]            \x81"
               "F\x83"
               "f\x83"
               "C\x83\x8a\x81[\x83\x81\x83\x82   (For VELDA)",
               "[Ｗ]            ：デイリーメモ   (For VELDA)"_sjis));
static_assert(
    same_bytes("[HOME CLR]      \x81"
               "F\x97\\\x92\xe8/\x83J\x83\x8c\x83\x93\x83_\x81[\x95\\\x8e\xa6\x90\xd8\x91\xd6",
               "[HOME CLR]      ：予定/カレンダー表示切替"_sjis));
// 翌 is 97 82, with a second byte that is also the first byte of the full-width letters and
// hiragana. ｶﾚﾝﾀﾞｰ in half-width takes 6 bytes, the voicing mark DE among them.
static_assert(
    same_bytes("[ROLL UP]       \x81"
               "F\xb6\xda\xdd\xc0\xde\xb0\x97\x82\x94N\x95\\\x8e\xa6",
               "[ROLL UP]       ：ｶﾚﾝﾀﾞｰ翌年表示"_sjis));
static_assert(
    same_bytes("[ROLL DOWN]     \x81"
               "F\xb6\xda\xdd\xc0\xde\xb0\x91O\x94N\x95\\\x8e\xa6",
               "[ROLL DOWN]     ：ｶﾚﾝﾀﾞｰ前年表示"_sjis));
static_assert(
    same_bytes("[\x82h\x82m\x82r]        \x81"
               "F\xb6\xda\xdd\xc0\xde\xb0\x97\x82\x8c\x8e\x95\\\x8e\xa6",
               "[ＩＮＳ]        ：ｶﾚﾝﾀﾞｰ翌月表示"_sjis));
// Two of the three letters need a break: Ｄ and Ｅ end in c and d, Ｌ ends in k.
static_assert(
    same_bytes("[\x82"
               "c\x82"
               "d\x82k]        \x81"
               "F\xb6\xda\xdd\xc0\xde\xb0\x91O\x8c\x8e\x95\\\x8e\xa6",
               "[ＤＥＬ]        ：ｶﾚﾝﾀﾞｰ前月表示"_sjis));
static_assert(
    same_bytes("[\x82x]\x81@\x81@\x81@\x81@\x81@\x81@\x81"
               "F\xb6\xda\xdd\xc0\xde\xb0  \x88\xea\x97\x97    (\x82S\x83\x96\x8c\x8e\x95\xaa)",
               "[Ｙ]　　　　　　：ｶﾚﾝﾀﾞｰ  一覧    (４ヶ月分)"_sjis));
static_assert(
    same_bytes("[\x82g]\x81@\x81@\x81@\x81@\x81@\x81@\x81"
               "F\x8b@\x94\\\x88\xea\x97\x97\x81@      (\xd2\xc6\xad\xb0\x8a\xd6\x8cW)",
               "[Ｈ]　　　　　　：機能一覧　      (ﾒﾆｭｰ関係)"_sjis));
static_assert(
    same_bytes("\x82l\x82"
               "d\x82m\x82t",
               "ＭＥＮＵ"_sjis));
static_assert(same_bytes("\x82rcheduler", "Ｓcheduler"_sjis));
static_assert(same_bytes("[E][R]\x8a\xc2\x8b\xab\xc3\xde\xb0\xc0   [S]\x97\\\x92\xe8\x95\xd2\x8fW",
                         "[E][R]環境ﾃﾞｰﾀ   [S]予定編集"_sjis));
static_assert(same_bytes("[D][F]PRG\xc3\xde\xb0\xc0    [\\]\x97\\\x92\xe8\x91S\x95\\\x8e\xa6",
                         "[D][F]PRGﾃﾞｰﾀ    [\\]予定全表示"_sjis));
static_assert(
    same_bytes("[I]\x83"
               "f\x83"
               "B\x83X\x83N\x8f\xee\x95\xf1  [A]\x97\\\x92\xe8\x88\xea\x97\x97",
               "[I]ディスク情報  [A]予定一覧"_sjis));
static_assert(
    same_bytes("[L]\x83h\x83\x89\x83"
               "C\x83u\x95\xcf\x8dX  [K]\x97\\\x92\xe8\x8c\x9f\x8d\xf5",
               "[L]ドライブ変更  [K]予定検索"_sjis));
static_assert(same_bytes("[P]\x83y\x81[\x83W\x95\xcf\x8dX    [H][J]\x83w\x83\x8b\x83v",
                         "[P]ページ変更    [H][J]ヘルプ"_sjis));
static_assert(same_bytes("[X]\x83R\x83}\x83\x93\x83h\x8e\xc0\x8ds  [Y]\x83J\x83\x8c\x83\x93\x83_\x81[",
                         "[X]コマンド実行  [Y]カレンダー"_sjis));
static_assert(
    same_bytes("\x82g\x82"
               "d\x82k\x82o for",
               "ＨＥＬＰ for"_sjis));

// memos
static_assert(
    same_bytes("f\xa5"
               "1:Date  f\xa5"
               "2:Schedule  f\xa5"
               "3:Event_1  f\xa5"
               "4:Event_2  f\xa5"
               "5:Save",
               "f･1:Date  f･2:Schedule  f･3:Event_1  f･4:Event_2  f･5:Save"_sjis));
static_assert(
    same_bytes("f\xa5"
               "5:Save  f\xa5"
               "6:DEL",
               "f･5:Save  f･6:DEL"_sjis));
static_assert(same_bytes("\x93\xfa", "日"_sjis));
static_assert(same_bytes("\x8c\x8e", "月"_sjis));
static_assert(same_bytes("\x89\xce", "火"_sjis));
static_assert(same_bytes("\x90\x85", "水"_sjis));
static_assert(same_bytes("\x96\xd8", "木"_sjis));
static_assert(same_bytes("\x8b\xe0", "金"_sjis));
static_assert(same_bytes("\x93y", "土"_sjis));
// The same character as in the day names above, here a text of its own. Repeated texts stay
// listed, so that each section covers its own words without relying on another.
static_assert(same_bytes("\x8c\x8e", "月"_sjis));
static_assert(same_bytes("\x93\xfa\x81i", "日（"_sjis));
static_assert(same_bytes("\x81j", "）"_sjis));
static_assert(
    same_bytes("\x82l\x82"
               "d\x82l\x82n_",
               "ＭＥＭＯ_"_sjis));
// Two hex digits follow the first escape: the c of Ｄ (82 63) and the plain a of "aily". Without
// the break the escape would take in both and read 82CAh. Ｍ needs none, as its second byte is l.
static_assert(
    same_bytes("\x82"
               "caily \x82lemo",
               "Ｄaily Ｍemo"_sjis));

// dialogs
static_assert(
    same_bytes("\x82x\x82"
               "d\x82r",
               "ＹＥＳ"_sjis));
// ＮＯ is 4 bytes and ＹＥＳ is 6, and neither carries blanks, unlike the padded values of the
// settings.
static_assert(same_bytes("\x82m\x82n", "ＮＯ"_sjis));
static_assert(same_bytes("\x82oassword", "Ｐassword"_sjis));
static_assert(
    same_bytes("\x82"
               "dxecute",
               "Ｅxecute"_sjis));
static_assert(same_bytes("\x82nption", "Ｏption"_sjis));
static_assert(
    same_bytes("\x81"
               "F",
               "："_sjis));
static_assert(
    same_bytes("\x82"
               "bommand  \x82relect",
               "Ｃommand  Ｓelect"_sjis));
// Looks like "oage" and "relect" in the old form because Ｐ ends in o and Ｓ in r. Neither is a hex
// digit, whereas the Ｃ of the line before ends in b and needs its break.
static_assert(same_bytes("\x82oage  \x82relect", "Ｐage  Ｓelect"_sjis));
