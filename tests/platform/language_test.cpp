#include "platform/language.h"

#include <gtest/gtest.h>

TEST(Language, FollowsTheLocaleVariablesInTheirOrder) {
  constexpr Language ja = Language::japanese, en = Language::english;
  struct Case {
    const char *language, *lc_all, *lc_messages, *lang;
    Language expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, ja},  // nothing set: the untranslated texts
      {"", "", "", "", ja},
      {nullptr, nullptr, nullptr, "C", ja},
      {nullptr, nullptr, nullptr, "C.UTF-8", ja},
      {nullptr, nullptr, nullptr, "POSIX", ja},
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8", ja},
      {nullptr, nullptr, nullptr, "ja_JP.eucJP", ja},
      {nullptr, nullptr, nullptr, "ja", ja},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", en},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8@euro", en},  // no catalogue of its own: English
      {nullptr, nullptr, nullptr, "jv_ID", en},             // Javanese is not Japanese
      {nullptr, nullptr, nullptr, "jav", en},
      {nullptr, "en_GB.UTF-8", nullptr, "ja_JP.UTF-8", en},  // LC_ALL before LANG
      {nullptr, "ja_JP.UTF-8", "en_US", "en_US", ja},
      {nullptr, nullptr, "en_US.UTF-8", "ja_JP.UTF-8", en},  // LC_MESSAGES before LANG
      {nullptr, "C", nullptr, "en_US.UTF-8", ja},            // LC_ALL=C wins over LANG
      {nullptr, "", nullptr, "en_US.UTF-8", en},             // an empty variable is unset
      {"en_US:ja", nullptr, nullptr, "ja_JP.UTF-8", en},     // LANGUAGE before the locale
      {"ja:en", nullptr, nullptr, "en_US.UTF-8", ja},
      {"fr", nullptr, nullptr, "ja_JP.UTF-8", en},
      {"en", nullptr, nullptr, "C", ja},         // LANGUAGE is not read under the C locale
      {"en", nullptr, nullptr, nullptr, ja},
      {":ja", nullptr, nullptr, "en_US.UTF-8", ja},  // an empty item is skipped
      {"", nullptr, nullptr, "en_US.UTF-8", en},
      // Malformed values count as unset.
      {nullptr, nullptr, nullptr, "!!", ja},
      {nullptr, nullptr, nullptr, "e", ja},
      {nullptr, nullptr, nullptr, "english", ja},
      {nullptr, nullptr, nullptr, "en_US.UTF-8 x", ja},
      {nullptr, nullptr, nullptr, "../../en", ja},
      {nullptr, nullptr, nullptr, "en_", ja},
      {nullptr, "en US", nullptr, "ja_JP.UTF-8", ja},
      {nullptr, "ja JP", nullptr, "en_US.UTF-8", en},
      {"$$:en", nullptr, nullptr, "ja_JP.UTF-8", en},
      {"$$", nullptr, nullptr, "ja_JP.UTF-8", ja},
  };
  for (const Case& c : cases) {
    auto shown = [](const char* v) { return v ? "\"" + std::string(v) + "\"" : std::string("unset"); };
    EXPECT_EQ(language_of_locale(c.language, c.lc_all, c.lc_messages, c.lang), c.expected)
        << "LANGUAGE=" << shown(c.language) << " LC_ALL=" << shown(c.lc_all)
        << " LC_MESSAGES=" << shown(c.lc_messages) << " LANG=" << shown(c.lang);
  }
}
