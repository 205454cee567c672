#pragma once
// The language of the program's texts for the locale of this process's environment
// (language_of_locale over LANGUAGE, LC_ALL, LC_MESSAGES and LANG).
#include "platform/language.h"

Language language_from_environment();
