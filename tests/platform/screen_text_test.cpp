/*
 * Checks that a _tr literal carries both its Shift-JIS Japanese and an English form taken from the
 * catalogue, falling back to the Japanese where there is no entry. Expected values come from a
 * separate look through the catalogue table, whose order is tested last.
 */
#include "platform/screen_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/encoding.h"

namespace {

// The catalogue's English of a Japanese text, or null.
const char* catalogue_english(const char* japanese) {
  // A plain scan, so the lookup works even if the table is out of order.
  for (const auto& e : english_catalogue::kEntries)
    if (std::strcmp(e.japanese, japanese) == 0) return e.english;
  return nullptr;
}

TEST(ScreenText, TheJapaneseFormIsTheShiftJisAndTheEnglishFormComesFromTheCatalogue) {
  const ScreenText& text = " 予定設定 "_tr;
  EXPECT_STREQ(text.japanese, " 予定設定 "_sjis);
  const char* english = catalogue_english(" 予定設定 ");
  ASSERT_NE(english, nullptr) << "the catalogue has lost the text this test reads";
  EXPECT_EQ(std::string(text.english), utf8_to_sjis(english));
  // One text, one place: two spellings of the literal are the same object.
  EXPECT_EQ(&text, &" 予定設定 "_tr);
}

TEST(ScreenText, ATextTheCatalogueLacksStaysJapaneseInEnglish) {
  ASSERT_EQ(catalogue_english("カタログにない言葉"), nullptr);
  const ScreenText& text = "カタログにない言葉"_tr;
  EXPECT_STREQ(text.english, text.japanese);
  EXPECT_STREQ(text.japanese, "カタログにない言葉"_sjis);
}

TEST(ScreenText, TheCatalogueTableIsInTheOrderTheCompilerSearchesIt) {
  const auto& entries = english_catalogue::kEntries;
  // Strictly less, so a duplicate Japanese text fails as well as a misplaced one.
  for (std::size_t i = 1; i < sizeof entries / sizeof entries[0]; ++i)
    EXPECT_LT(std::strcmp(entries[i - 1].japanese, entries[i].japanese), 0) << entries[i].japanese;
}

}  // namespace
