#pragma once
// The language of the program's own texts, chosen once at start from the locale.
enum class Language : unsigned char { japanese, english };

// The language for the locale variables as the environment has them (null when unset), read the
// way message catalogues are chosen: the locale is the first set of LC_ALL, LC_MESSAGES and
// LANG; when it is unset, C or POSIX (with or without a codeset) the program's texts stay
// Japanese, their untranslated form. Otherwise LANGUAGE, a list separated by colons, is read
// first, then the locale: the first ja* name gives Japanese, the first name of any other
// language English. A value that is not a locale name (language[_TERRITORY][.codeset][@modifier])
// counts as unset.
Language language_of_locale(const char* language, const char* lc_all, const char* lc_messages,
                            const char* lang);
