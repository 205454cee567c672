// korvex --help and --version: the texts and the exit codes, from the real program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace {

struct Outcome {
  // No process exits with -1, so an Outcome never filled in matches none of the expected codes.
  int exit_code = -1;
  std::string out;
};

// Each call has its own temporary directory, so no run finds the files of an earlier one. With the
// output merged, one text serves for both the usage and the refusals.
Outcome run_korvex(const std::string& arguments) {
  const TempDir temp("korvex-help-");
  const HeadlessResult r = HeadlessRun(temp.path)
                               .not_headless()
                               .inherit_path()
                               .args(arguments)
                               .capture()
                               .merge_output()
                               .no_input()
                               .run();
  Outcome o;
  o.exit_code = r.exit_code;
  o.out = r.out;
  return o;
}

TEST(CommandLineHelp, HelpAnywhereAmongTheOptionsPrintsTheUsageAndExitsZero) {
  // The last case puts --help between a script option and a data file that this test never writes:
  // help must win without that file.
  for (const char* arguments :
       {"--help", "-h", "--window --help", "--headless --keys x --help KV_DATA.DAT"}) {
    const Outcome o = run_korvex(arguments);
    EXPECT_EQ(o.exit_code, 0) << arguments;
    // rfind from position 0 matches only at the very start, so text printed ahead of the usage
    // fails.
    EXPECT_EQ(o.out.rfind("usage: korvex ", 0), 0u) << arguments << "\n" << o.out;
    // the key-script words, the data directory search and the keys
    for (const char* part :
         {"{ROLLUP}", "{DUMP name}", "--dump-dir", "$XDG_DATA_HOME/korvex", "~/.local/share/korvex",
          "along PATH", "HELP = End or F11", "ROLL UP = PageDown", "HOME CLR = Home", "ESC or Q quits"})
      EXPECT_NE(o.out.find(part), std::string::npos) << arguments << ": " << part;
  }
}

TEST(CommandLineHelp, VersionPrintsTheProjectVersionAndExitsZero) {
  const Outcome o = run_korvex("--version");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.out, std::string("korvex ") + KORVEX_VERSION + "\n");
}

TEST(CommandLineHelp, AnUnknownOptionIsStillRefusedWithExitCodeTwo) {
  // A misspelt long option and an unknown short one: neither may pass for --help.
  for (const char* option : {"--hepl", "-x"}) {
    const Outcome o = run_korvex(option);
    EXPECT_EQ(o.exit_code, 2) << option;
    EXPECT_EQ(o.out, std::string("korvex: unknown option ") + option +
                         "\nTry 'korvex --help' for more information.\n");
  }
}

TEST(CommandLineHelp, TwoDashesEndTheOptions) {
  const TempDir temp("korvex-dashes-");
  // After the dashes, --dump-text is a plain argument, so no dump may appear. run_korvex would not
  // do here: it sends no keys, and its directory is local to the call.
  const HeadlessResult r = HeadlessRun(temp.path).keys("{ESC}").args("-- --dump-text x.txt").capture().run();
  EXPECT_EQ(r.exit_code, 3) << r.err;  // the menu ran until the script was used up
  EXPECT_FALSE(std::filesystem::exists(temp.path / "x.txt"));
  // The same words before the two dashes are an option.
  const HeadlessResult dumped =
      HeadlessRun(temp.path).keys("{ESC}").args("--dump-text x.txt").capture().run();
  // Both runs end with the same code, so only the dump file tells them apart.
  EXPECT_EQ(dumped.exit_code, 3) << dumped.err;
  EXPECT_TRUE(std::filesystem::exists(temp.path / "x.txt"));
}

}  // namespace
