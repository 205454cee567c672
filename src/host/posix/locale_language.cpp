/*
 * Passes the four variables on as getenv gives them, null when unset.
 */
#include "host/posix/locale_language.h"

#include <cstdlib>

Language language_from_environment() {
  return language_of_locale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                            std::getenv("LANG"));
}
