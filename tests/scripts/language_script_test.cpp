// The demo command picks its demo with scripts/language.sh: the script must choose the language
// that the program itself chooses under the same locale, or the English demo would start under a
// Japanese menu (and the other way round).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/language.h"
#include "support/headless_run.h"

namespace {

// Runs the script with just these four variables and returns its raw output, newline included. A
// null pointer leaves a variable unset, while "" sets it to an empty value; the two are separate
// cases.
std::string script_language(const char* language, const char* lc_all, const char* lc_messages,
                            const char* lang) {
  // env -i drops the inherited environment, so the locale of the machine running the tests cannot
  // influence the answer.
  std::string command = "env -i";
  auto add = [&](const char* name, const char* value) {
    // The command passes through a shell, so values need quoting: "ja JP" would otherwise split in
    // two and "$$:en" would be expanded.
    if (value != nullptr) command += std::string(" ") + name + "=" + shell_quoted(value);
  };
  add("LANGUAGE", language);
  add("LC_ALL", lc_all);
  add("LC_MESSAGES", lc_messages);
  add("LANG", lang);
  command += " bash " + shell_quoted(std::string(KORVEX_SOURCE_DIR) + "/scripts/language.sh");
  // If the pipe cannot be opened this stays empty, which matches neither expected answer, so the
  // test fails instead of passing unnoticed.
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[64];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

TEST(LanguageScript, ChoosesWhatTheProgramChoosesForEveryKindOfLocale) {
  // The rows hold inputs only. The expected answer is computed by language_of_locale, so a new
  // kind of locale needs just one more row.
  struct Case {
    const char *language, *lc_all, *lc_messages, *lang;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr},
      {nullptr, nullptr, nullptr, "C"},
      {nullptr, nullptr, nullptr, "C.UTF-8"},
      {nullptr, nullptr, nullptr, "POSIX"},
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8"},
      {nullptr, nullptr, nullptr, "en_US.UTF-8"},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8@euro"},
      {nullptr, nullptr, nullptr, "jv_ID"},
      {nullptr, "en_GB.UTF-8", nullptr, "ja_JP.UTF-8"},
      {nullptr, nullptr, "en_US.UTF-8", "ja_JP.UTF-8"},
      {nullptr, "C", nullptr, "en_US.UTF-8"},
      {nullptr, "", nullptr, "en_US.UTF-8"},
      {"en_US:ja", nullptr, nullptr, "ja_JP.UTF-8"},
      {"ja:en", nullptr, nullptr, "en_US.UTF-8"},
      {"en", nullptr, nullptr, "C"},
      {":ja", nullptr, nullptr, "en_US.UTF-8"},
      {nullptr, nullptr, nullptr, "english"},
      {nullptr, nullptr, nullptr, "en_"},
      {nullptr, nullptr, nullptr, "../../en"},
      {nullptr, "ja JP", nullptr, "en_US.UTF-8"},
      {"$$:en", nullptr, nullptr, "ja_JP.UTF-8"},
  };
  for (const Case& c : cases) {
    const bool japanese =
        language_of_locale(c.language, c.lc_all, c.lc_messages, c.lang) == Language::japanese;
    // Keeps an unset variable apart from an empty one in the failure message.
    auto shown = [](const char* v) { return v ? "\"" + std::string(v) + "\"" : std::string("unset"); };
    EXPECT_EQ(script_language(c.language, c.lc_all, c.lc_messages, c.lang), japanese ? "ja\n" : "en\n")
        << "LANGUAGE=" << shown(c.language) << " LC_ALL=" << shown(c.lc_all)
        << " LC_MESSAGES=" << shown(c.lc_messages) << " LANG=" << shown(c.lang);
  }
}

}  // namespace
