// The terminal frontend writes UTF-8 only under a locale whose character set is UTF-8 (or none
// at all): which variable counts, how the character set is read from a locale's name, and the
// real program refusing a Latin-1 or EUC-JP locale before it writes to the terminal.
#include "host/posix/locale_charset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_run.h"
#include "support/temp_dir.h"

namespace {

TEST(LocaleCharset, TheCharsetOfTheVariableThatCountsDecides) {
  const struct {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool utf8;
    const char* variable;
    const char* charset;
  } cases[] = {
      {nullptr, nullptr, nullptr, true, "", ""},  // unset: taken as UTF-8
      {"", "", "", true, "", ""},
      {nullptr, nullptr, "C", true, "LANG", ""},
      {nullptr, nullptr, "POSIX", true, "LANG", ""},
      {nullptr, nullptr, "C.UTF-8", true, "LANG", ""},
      {nullptr, nullptr, "ja_JP.utf8", true, "LANG", ""},
      {nullptr, nullptr, "en_GB.UTF-8@euro", true, "LANG", ""},
      {nullptr, nullptr, "en_US.ISO-8859-1", false, "LANG", "ISO-8859-1"},
      {nullptr, nullptr, "ja_JP.eucJP", false, "LANG", "eucJP"},
      {nullptr, nullptr, "de_DE.ISO-8859-15@euro", false, "LANG", "ISO-8859-15"},
      {nullptr, nullptr, "ja_JP.SJIS", false, "LANG", "SJIS"},
      // LC_ALL before LC_CTYPE before LANG.
      {"C.UTF-8", "ja_JP.eucJP", "en_US.ISO-8859-1", true, "LC_ALL", ""},
      {nullptr, "ja_JP.eucJP", "C.UTF-8", false, "LC_CTYPE", "eucJP"},
      {"", "C.UTF-8", "ja_JP.eucJP", true, "LC_CTYPE", ""},
      {"en_US.ISO-8859-1", "C.UTF-8", "C.UTF-8", false, "LC_ALL", "ISO-8859-1"},
      // No locale of this name is installed: the C library runs in C, taken as UTF-8.
      {nullptr, nullptr, "xx_KORVEX", true, "LANG", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_ctype ? c.lc_ctype : "-") + " " +
                 (c.lang ? c.lang : "-"));
    const LocaleCharset got = locale_charset(c.lc_all, c.lc_ctype, c.lang);
    EXPECT_EQ(got.utf8, c.utf8);
    EXPECT_EQ(got.variable, c.variable);
    EXPECT_EQ(got.charset, c.charset);
  }
}

// The real program in a terminal under a locale of another character set: one line that names
// the locale, exit code 2, and not one escape sequence or UTF-8 byte sent to the terminal.
TEST(LocaleCharset, TheTerminalFrontendRefusesALocaleOfAnotherCharset) {
  TempDir temp{"korvex-charset-"};
  temp.copy_from(std::filesystem::path(KORVEX_SOURCE_DIR) / "demo");
  for (const std::string locale : {"en_US.ISO-8859-1", "ja_JP.eucJP"}) {
    SCOPED_TRACE(locale);
    PtyRun pty;
    ASSERT_TRUE(pty.start(temp.path.string(), {KORVEX_BINARY},
                          {"HOME=" + temp.path.string(), "TERM=xterm-256color", "LANG=" + locale}));
    EXPECT_EQ(pty.wait_exit(), 2);
    const std::string out = pty.output();
    EXPECT_EQ(out.rfind("korvex: the locale LANG=" + locale + " has the character set ", 0), 0u) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
    const bool plain = std::all_of(out.begin(), out.end(),
                                   [](char ch) { return ch != '\x1b' && static_cast<unsigned char>(ch) < 0x80; });
    EXPECT_TRUE(plain) << out;
  }
  // The same start under a UTF-8 locale and under none at all draws the menu.
  for (const std::vector<std::string>& locale : {std::vector<std::string>{"LANG=C.UTF-8"}, std::vector<std::string>{}}) {
    PtyRun pty;
    std::vector<std::string> env{"HOME=" + temp.path.string(), "TERM=xterm-256color"};
    env.insert(env.end(), locale.begin(), locale.end());
    ASSERT_TRUE(pty.start(temp.path.string(), {KORVEX_BINARY}, env));
    EXPECT_TRUE(pty.wait_for_text("\xe3\x80\x8a" "1\xe3\x80\x8b")) << pty.screen_text();  // 《1》
  }
}

}  // namespace
