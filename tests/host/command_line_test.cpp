// The one reading of the command line: options in both spellings, the end of the options, the
// program's own arguments in their order, and every kind of wrong line with its message.
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts a program name in front, as in argv, and returns the line even when it was wrong, so that a
// test can look at the error and at what was read. Each call also checks that the result is true
// exactly when the error is empty.
CommandLine read(const std::vector<std::string>& words, CommandLineCheck check = CommandLineCheck::whole) {
  std::vector<std::string> args{"korvex"};
  args.insert(args.end(), words.begin(), words.end());
  CommandLine line;
  const bool ok = read_command_line(args, &line, check);
  EXPECT_EQ(ok, line.error.empty());
  return line;
}

using Words = std::vector<std::string>;

TEST(CommandLine, ValuesTakeEitherSpellingAndTheProgramsWordsKeepTheirOrder) {
  // The date and time are taken as the value of --clock before them, while the 1 that follows has
  // no option waiting for it and stays an operand.
  const CommandLine line = read({"A.DAT", "--headless", "--keys={ESC}", "--clock", "2026-05-03 10:00:00", "1",
                                 "--heap", "700000", "--dump-text=t.txt", "--dump-png", "p.png"});
  ASSERT_EQ(line.error, "");
  EXPECT_EQ(line.host.frontend, FrontendKind::headless);
  EXPECT_EQ(line.host.keys, "{ESC}");
  EXPECT_TRUE(line.host.has_clock);
  EXPECT_TRUE(line.host.has_heap);
  EXPECT_EQ(line.host.heap_bytes, 700000u);
  EXPECT_EQ(line.host.dump_text, "t.txt");
  EXPECT_EQ(line.host.dump_png, "p.png");
  EXPECT_EQ(line.operands, (Words{"A.DAT", "1"}));
  EXPECT_FALSE(line.help);
}

// The marker itself is dropped and the words behind it are kept as they are: --dump-text sets no
// file and --help asks for no help.
TEST(CommandLine, TwoDashesEndTheOptions) {
  const CommandLine line =
      read({"--headless", "--keys", "{ESC}", "--", "--dump-text", "x.txt", "--help", "-h"});
  ASSERT_EQ(line.error, "");
  EXPECT_EQ(line.host.dump_text, "");
  EXPECT_FALSE(line.help);
  EXPECT_EQ(line.operands, (Words{"--dump-text", "x.txt", "--help", "-h"}));
}

// Only the word directly after --agenda, or its = value, can be the days; otherwise they are 1.
// The 3 after MINE.DAT thus stays an operand, and so does -1, although a word like -x is an
// unknown option elsewhere.
TEST(CommandLine, TheAgendaTakesItsDaysApartOnlyAsANumber) {
  struct Case {
    Words words;
    int days;
    Words operands;
  };
  const Case cases[] = {
      {{"--agenda"}, 1, {}},
      {{"--agenda", "7"}, 7, {}},
      {{"--agenda=12", "MINE.DAT"}, 12, {"MINE.DAT"}},
      {{"--agenda", "MINE.DAT", "3"}, 1, {"MINE.DAT", "3"}},  // the first word after is no number
      {{"--agenda", "-1"}, 1, {"-1"}},                        // refused later as neither days nor a file
      {{"X.DAT", "--agenda", "2", "--clock", "2026-09-21 08:00:00"}, 2, {"X.DAT"}},
  };
  for (const Case& c : cases) {
    const CommandLine line = read(c.words);
    // The first case has a single word, so words[1] must not be read there.
    SCOPED_TRACE(c.words[0] + " " + (c.words.size() > 1 ? c.words[1] : ""));
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.command, OneShotKind::agenda);
    EXPECT_EQ(line.days, c.days);
    EXPECT_EQ(line.operands, c.operands);
  }
}

// Messages are compared whole, so a change of wording has to be made here too. An option's name is
// cut at the = before it is reported, and an empty value counts as none, as in --export-ics=. The
// 400 is taken as days and refused for its range, not kept as an operand.
TEST(CommandLine, AWrongLineSaysWhatIsWrong) {
  struct Case {
    Words words;
    const char* error;
  };
  const Case cases[] = {
      {{"--hepl"}, "unknown option --hepl"},
      {{"-x"}, "unknown option -x"},
      {{"--hepl=3"}, "unknown option --hepl"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--headless", "--keys"}, "--keys needs a value"},
      {{"--headless", "--clock", "noon"}, "--clock needs \"YYYY-MM-DD HH:MM:SS\""},
      {{"--heap", "lots"}, "--heap needs a number of bytes"},
      {{"--heap"}, "--heap needs a number of bytes"},
      {{"--headless", "--window"}, "--headless and --window exclude each other"},
      {{"--keys", "x"}, "--keys, --clock and --dump-dir need --headless"},
      {{"--agenda", "400"}, "--agenda takes a number of days from 1 to 366"},
      {{"--agenda", "--export-ics", "a.ics"},
       "only one of --agenda, --export-ics, --import-ics and --sync at a time"},
      {{"--agenda", "--headless"}, "--headless cannot be used with --agenda, --export-ics, --import-ics or --sync"},
      {{"--import-ics"}, "--import-ics needs a file name"},
      {{"--export-ics="}, "--export-ics needs a file name"},
      {{"--sync"}, "--sync needs a directory"},
  };
  for (const Case& c : cases) {
    const CommandLine line = read(c.words);
    EXPECT_EQ(line.error, c.error) << c.words[0];
  }
}

TEST(CommandLine, HelpIsSeenEvenOnAWrongLine) {
  // Reading goes on after an unknown option: --help as the last word is still seen, and the error
  // stays that of --hepl.
  const CommandLine line = read({"--hepl", "--window", "--help"});
  EXPECT_TRUE(line.help);
  EXPECT_EQ(line.error, "unknown option --hepl");
  EXPECT_TRUE(read({"-h"}).help);
  EXPECT_TRUE(read({"KV_DATA.DAT", "--version"}).version);
}

TEST(CommandLine, KvPassesTheOptionsOnSoThatTheyReadTheSameAgain) {
  const CommandLine line = read({"--clock", "2026-12-20 09:59:58", "--keys", "{ESC} x", "--heap=700000",
                                 "A.DAT", "--agenda", "--dump-dir", "d"},
                                CommandLineCheck::each_option);
  ASSERT_EQ(line.error, "");
  // The options come back in the order given, each joined to its value by =, so that a value with
  // a blank stays one word. The operand A.DAT is left out.
  EXPECT_EQ(given_options_as_words(line, false), (Words{"--clock=2026-12-20 09:59:58", "--keys={ESC} x",
                                                        "--heap=700000", "--agenda", "--dump-dir=d"}));
  // With true the keys are left out and the rest stays, so reading these words again gives the
  // same clock but no keys.
  const Words later = given_options_as_words(line, true);
  EXPECT_EQ(later, (Words{"--clock=2026-12-20 09:59:58", "--heap=700000", "--agenda", "--dump-dir=d"}));
  const CommandLine again = read(later, CommandLineCheck::each_option);
  EXPECT_EQ(again.host.clock_us, line.host.clock_us);
  EXPECT_EQ(again.host.heap_bytes, 700000u);
  EXPECT_EQ(again.host.dump_dir, "d");
  EXPECT_EQ(again.host.keys, "");
  // kv leaves the combination to korvex: the clock without --headless is korvex's to refuse.
  EXPECT_EQ(read({"--clock", "2026-12-20 09:59:58"}, CommandLineCheck::each_option).error, "");
}

TEST(CommandLine, EveryOptionHasItsLineInTheUsage) {
  std::string usage;
  // A new group has to be added to this list, or the loop below will not find the usage of its
  // options.
  for (OptionGroup g :
       {OptionGroup::frontend, OptionGroup::option, OptionGroup::command, OptionGroup::script})
    usage += option_usage(g);
  for (const OptionSpec& o : command_line_options())
    EXPECT_NE(usage.find(std::string("  ") + o.usage), std::string::npos) << o.name;
  // One line checked in full fixes the column where descriptions start and the default shown.
  EXPECT_NE(usage.find("  --heap BYTES        the memory budget (default 600000)\n"), std::string::npos)
      << usage;
}

}  // namespace
