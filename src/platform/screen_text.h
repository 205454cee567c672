#pragma once
// Screen texts in both of the program's languages: "予定設定"_tr is a ScreenText whose Japanese
// form is the Shift-JIS of the UTF-8 text (as "予定設定"_sjis) and whose English form is the
// msgstr of that text in the English catalogue (po/en.po, turned into a table by the build,
// tools/catalogue/catalogue_generator.cpp), found and converted while compiling. A text the catalogue
// lacks keeps its Japanese form in English too; the catalogue test names it. The program picks
// the form of its language where it draws or composes the text (tr in model/language_text.h).
#include <cstddef>

#include "english_catalogue.h"
#include "platform/sjis_literal.h"

struct ScreenText {
  const char* japanese;  // Shift-JIS
  const char* english;   // Shift-JIS (mostly ASCII)
};

namespace screen_text {

consteval int compare(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const auto x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

consteval std::size_t length(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

// The English UTF-8 of a Japanese UTF-8 text, or the text itself when the catalogue has none.
consteval const char* english_of(const char* japanese) {
  const auto& table = english_catalogue::kEntries;
  std::size_t low = 0, high = sizeof table / sizeof table[0];
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (compare(table[middle].japanese, japanese) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  if (low < sizeof table / sizeof table[0] && compare(table[low].japanese, japanese) == 0)
    return table[low].english;
  return japanese;
}

template <sjis_literal::Utf8Text utf8>
consteval auto english_bytes() {
  constexpr const char* english = english_of(utf8.text);
  constexpr std::size_t size = length(english) + 1;
  constexpr long converted = sjis_literal::convert(english, size, nullptr);
  if constexpr (converted < 0) {
    sjis_literal::text_has_a_character_that_code_page_932_cannot_hold_or_malformed_utf8();
    return sjis_literal::SjisBytes<1>{};
  } else {
    sjis_literal::SjisBytes<static_cast<std::size_t>(converted) + 1> result;
    sjis_literal::convert(english, size, result.bytes);
    return result;
  }
}

template <sjis_literal::Utf8Text utf8>
inline constexpr auto kEnglish = english_bytes<utf8>();

template <sjis_literal::Utf8Text utf8>
inline constexpr ScreenText kText{sjis_literal::kSjis<utf8>.bytes, kEnglish<utf8>.bytes};

}  // namespace screen_text

// "text"_tr: the text in Japanese and in English (see above).
template <sjis_literal::Utf8Text utf8>
consteval const ScreenText& operator""_tr() {
  return screen_text::kText<utf8>;
}

// "text"_ja: a text that only the Japanese display shows, where the code draws the English
// display otherwise (the date box, the calendar's title and weekdays with EJ_DISP): the same
// bytes as "text"_sjis, named so that the catalogue test can tell it from a text that lacks
// its English form.
template <sjis_literal::Utf8Text utf8>
consteval const auto& operator""_ja() {
  return sjis_literal::kSjis<utf8>.bytes;
}
