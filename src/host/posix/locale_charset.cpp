#include "host/posix/locale_charset.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

namespace {

bool is_set(const char* value) { return value != nullptr && value[0] != '\0'; }

// "UTF-8", "utf8", "Utf_8" are one name.
bool names_utf8(std::string_view charset) {
  std::string plain;
  for (char c : charset) {
    if (c == '-' || c == '_') continue;
    plain += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return plain == "utf8";
}

// The character set of an installed locale without one in its name ("ja_JP" is EUC-JP, "en_US"
// ISO-8859-1); empty when the locale is not installed. Asked of a locale object of its own, so
// that the process's locale stays "C".
std::string installed_charset(const char* name) {
  locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return {};
  std::string charset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return charset;
}

}  // namespace

LocaleCharset locale_charset(const char* lc_all, const char* lc_ctype, const char* lang) {
  LocaleCharset c;
  const char* value = nullptr;
  if (is_set(lc_all)) {
    c.variable = "LC_ALL";
    value = lc_all;
  } else if (is_set(lc_ctype)) {
    c.variable = "LC_CTYPE";
    value = lc_ctype;
  } else if (is_set(lang)) {
    c.variable = "LANG";
    value = lang;
  }
  if (value == nullptr) return c;
  c.locale = value;
  // language[_territory][.charset][@modifier]
  const std::string_view name = c.locale;
  std::string_view base = name.substr(0, name.find('@'));
  const std::size_t dot = base.find('.');
  std::string charset = dot == std::string_view::npos ? std::string() : std::string(base.substr(dot + 1));
  base = base.substr(0, dot);
  if (charset.empty()) {
    if (base == "C" || base == "POSIX") return c;
    charset = installed_charset(value);
    // A locale that is not installed is C to the C library; a C locale is taken as UTF-8.
    if (charset.empty() || charset == "ANSI_X3.4-1968") return c;
  }
  if (names_utf8(charset)) return c;
  c.utf8 = false;
  c.charset = charset;
  return c;
}

LocaleCharset locale_charset_from_environment() {
  return locale_charset(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

bool terminal_locale_is_utf8(std::string* error) {
  const LocaleCharset c = locale_charset_from_environment();
  if (c.utf8) return true;
  *error = "the locale " + c.variable + "=" + c.locale + " has the character set " + c.charset +
           "; the terminal needs a UTF-8 locale (for example LANG=C.UTF-8)";
  return false;
}
