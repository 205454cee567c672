/*
 * Turns the locale variables into one of two languages. Small character tests feed a parser that
 * checks the shape of a locale name, and the entry point at the end uses it to discard unusable
 * values before it looks at a name's first letters. Everything works on the caller's strings
 * without copying them.
 */
#include "platform/language.h"

#include <string_view>

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_alnum(char c) { return is_letter(c) || (c >= '0' && c <= '9'); }
bool is_word(char c) { return is_alnum(c) || c == '-' || c == '_'; }

// C, POSIX, C.<codeset>.
bool is_plain(std::string_view name) {
  return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0 || name.rfind("POSIX.", 0) == 0;
}

// language (2 or 3 letters), then optionally _TERRITORY (letters and digits), .codeset and
// @modifier (letters, digits, '-' and '_'), in this order.
bool is_locale_name(std::string_view name) {
  std::size_t i = 0;
  // Advances the shared i past the allowed characters and returns how many it took, so 0 means an
  // empty part.
  auto run = [&](bool (*allowed)(char)) {
    const std::size_t start = i;
    while (i < name.size() && allowed(name[i])) ++i;
    return i - start;
  };
  if (is_plain(name)) {
    i = name.find('.') == std::string_view::npos ? name.size() : name.find('.') + 1;
    run(is_word);
    return i == name.size();
  }
  const std::size_t letters = run(is_letter);
  if (letters < 2 || letters > 3) return false;
  // The comma steps over the separator before the run, so "ja_" with nothing after it fails.
  if (i < name.size() && name[i] == '_' && (++i, run(is_alnum) == 0)) return false;
  if (i < name.size() && name[i] == '.' && (++i, run(is_word) == 0)) return false;
  if (i < name.size() && name[i] == '@' && (++i, run(is_word) == 0)) return false;
  return i == name.size();
}

bool is_set(const char* value) { return value != nullptr && value[0] != '\0' && is_locale_name(value); }

Language language_of_name(std::string_view name) {
  // The third character keeps three-letter codes apart: "ja_JP" is Japanese, "jav" is English.
  return name.size() >= 2 && (name[0] == 'j' || name[0] == 'J') && (name[1] == 'a' || name[1] == 'A') &&
                 (name.size() == 2 || !is_letter(name[2]))
             ? Language::japanese
             : Language::english;
}

}  // namespace

Language language_of_locale(const char* language, const char* lc_all, const char* lc_messages,
                            const char* lang) {
  const char* locale = is_set(lc_all) ? lc_all : is_set(lc_messages) ? lc_messages : is_set(lang) ? lang : nullptr;
  if (locale == nullptr || is_plain(locale)) return Language::japanese;
  if (language != nullptr) {
    std::string_view list = language;
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      const std::string_view name = list.substr(0, colon);
      // In "C::de:ja" the plain and the empty entry are skipped and "de" decides, giving English.
      if (!name.empty() && !is_plain(name) && is_locale_name(name)) return language_of_name(name);
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
  }
  return language_of_name(locale);
}
