// Every program the tests start runs with the locale that keeps its texts Japanese, whatever
// locale the developer's shell has; a test of the English texts sets LANG for its own run.
#include <cstdlib>

namespace {

struct JapaneseLocale {
  JapaneseLocale() {
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "C.UTF-8", 1);
  }
};
const JapaneseLocale kJapaneseLocale;

}  // namespace
