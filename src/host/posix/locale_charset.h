#pragma once
// The character set of the locale that the terminal frontend writes for: LC_ALL, else
// LC_CTYPE, else LANG. The terminal gets UTF-8 only; an unset, C or POSIX locale (and a locale
// that is not installed, for which the C library itself falls back to C) is taken as UTF-8.
#include <string>

struct LocaleCharset {
  bool utf8 = true;
  std::string variable;  // the variable that named the locale ("LANG"), empty when none did
  std::string locale;    // its value
  std::string charset;   // the character set the locale names or has, empty when taken as UTF-8
};

// The locale's character set from the three variables (each null or empty when unset).
LocaleCharset locale_charset(const char* lc_all, const char* lc_ctype, const char* lang);
LocaleCharset locale_charset_from_environment();

// True when the locale of the environment lets the terminal frontend write UTF-8; else false
// with *error a one-line reason.
bool terminal_locale_is_utf8(std::string* error);
