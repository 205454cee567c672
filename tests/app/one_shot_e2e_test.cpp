// The real program's one-shot commands: the agenda on the standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/encoding.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh directory with the same small set of data. The item files are converted
// to Shift-JIS, while the program's output is expected in UTF-8.
struct AgendaEndToEnd : ::testing::Test {
  TempDir temp{"korvex_agenda_"};
  // Must follow temp, as it is initialised from temp.path and members are built in the order they
  // are declared.
  const fs::path dir = temp.path;
  AgendaEndToEnd() {
    write_file(dir / "KV_DATA.DAT", "*** Switch ***\n");
    // The five asterisks stand where a time would be and mark an item without one. Neither the
    // trailing * nor the [A] appears in the agenda.
    write_file(dir / "KV_SCHED.DAT", utf8_to_sjis("2026/09/21 09:30 Dentist*\n"
                                                  "2026/09/21 ***** 買い物[A]\n"
                                                  "2026/09/22 14:00 Review\n"));
    // A weekly item: 22 September 2026 is a Tuesday, so a two-day agenda from the 21st shows it
    // once, on the second day.
    write_file(dir / "KV_EVENT.DAT", utf8_to_sjis("<Tue> 16:00 週報\n"));
  }
  // Runs korvex with arguments in dir (PATH empty); the standard output, and the exit code.
  std::string run(const std::vector<std::string>& arguments, int* exit_code) {
    HeadlessRun korvex(dir);
    korvex.not_headless().capture();
    // Words are added one at a time so that a value containing a blank, such as the clock's date
    // and time, stays a single argument.
    for (const std::string& word : arguments) korvex.arg(word);
    const HeadlessResult r = korvex.run();
    *exit_code = r.exit_code;
    return r.out;
  }
};

TEST_F(AgendaEndToEnd, PrintsTheDaysAsUtf8LinesAndWritesNothing) {
  const auto before = fs::last_write_time(dir / "KV_SCHED.DAT");
  int code = -1;
  const std::string out = run({"--agenda", "2", "--clock", "2026-09-21 08:00:00"}, &code);
  EXPECT_EQ(code, 0) << read_file(dir / "err.txt");
  // Within a day the holiday comes first, then items without a time, then the timed ones in order;
  // the weekly 16:00 item is merged in after the 14:00 one from the schedule. A missing time is
  // padded with five blanks to keep the texts aligned.
  EXPECT_EQ(out,
            "2026/09/21       敬老の日\n"
            "2026/09/21       買い物\n"
            "2026/09/21 09:30 Dentist\n"
            "2026/09/22       国民の休日\n"
            "2026/09/22 14:00 Review\n"
            "2026/09/22 16:00 週報\n");
  EXPECT_EQ(fs::last_write_time(dir / "KV_SCHED.DAT"), before);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names.size(), 5u);  // the three data files, out.txt and err.txt
}

TEST_F(AgendaEndToEnd, HolidayNamesAreInTheUsersLanguageAndTheItemsAsWritten) {
  // Built by hand because run() has no way to set an environment variable. Only the two holiday
  // names differ from the Japanese output.
  HeadlessRun korvex(dir);
  korvex.not_headless().capture().env("LANG", "en_US.UTF-8");
  for (const char* word : {"--agenda", "2", "--clock", "2026-09-21 08:00:00"}) korvex.arg(word);
  const HeadlessResult r = korvex.run();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "2026/09/21       Respect for the Aged Day\n"
            "2026/09/21       買い物\n"
            "2026/09/21 09:30 Dentist\n"
            "2026/09/22       Citizens' Holiday\n"
            "2026/09/22 14:00 Review\n"
            "2026/09/22 16:00 週報\n");
}

TEST_F(AgendaEndToEnd, TheItemsAreThoseOfTheHeadlessScreensDayLists) {
  int code = -1;
  const std::string out = run({"--agenda", "2", "--clock", "2026-09-21 08:00:00"}, &code);
  ASSERT_EQ(code, 0);
  const HeadlessResult shown =
      HeadlessRun(dir).clock("2026-09-21 08:00:00").keys("").dump_text("screen.txt").run();
  // Code 3 is the normal end of a headless run whose key script is used up.
  ASSERT_EQ(shown.exit_code, 3);
  const std::string screen = shown.text;
  int items = 0;
  for (const std::string& line : lines_of(out)) {
    // Holiday lines are left out, as only the user's own items are compared; the two patterns
    // match the two holiday names of these days.
    if (line.find("の日") != std::string::npos || line.find("休日") != std::string::npos) continue;
    // The date takes bytes 0 to 9, the time 11 to 15, and the text starts at 17. Everything before
    // the text is ASCII, so byte offsets hold even when the text is Japanese.
    const std::string time = line.substr(11, 5), text = line.substr(17);
    const std::string shown = time == "     " ? text : time + " " + text;
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
    ++items;
  }
  // Six lines less two holidays. Without this count an agenda with no items would pass, since the
  // loop would check nothing.
  EXPECT_EQ(items, 4);
}

TEST_F(AgendaEndToEnd, AWrongNumberOfDaysOrAScreenOptionIsRefused) {
  int code = -1;
  // 400 is above the limit of 366. The second call gives no number and is refused for combining
  // the agenda with a screen option.
  run({"--agenda", "400"}, &code);
  EXPECT_EQ(code, 2);
  EXPECT_NE(read_file(dir / "err.txt").find("1 to 366"), std::string::npos);
  run({"--agenda", "--headless"}, &code);
  EXPECT_EQ(code, 2);
}

TEST_F(AgendaEndToEnd, AWordThatIsNeitherDaysNorAConfigurationFileIsRefused) {
  // A word that is not a number, a negative number and a file that does not exist all get the same
  // refusal, with nothing on the standard output.
  for (const char* word : {"abc", "-1", "NONE.DAT"}) {
    int code = -1;
    const std::string out = run({"--agenda", word, "--clock", "2026-09-21 08:00:00"}, &code);
    EXPECT_EQ(code, 2) << word;
    EXPECT_EQ(out, "") << word;
    EXPECT_NE(read_file(dir / "err.txt").find(std::string(word) + " is neither a number of days"),
              std::string::npos)
        << word << ": " << read_file(dir / "err.txt");
  }
  // An existing configuration, before or after the days, is read as before.
  fs::copy_file(dir / "KV_DATA.DAT", dir / "MINE.DAT");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--agenda", "MINE.DAT"},
                                               std::vector<std::string>{"--agenda", "1", "KV_DATA.DAT"}}) {
    // The loop variable is const, so the clock is appended to a copy; it fixes the day on which
    // the expected holiday falls.
    std::vector<std::string> with_clock = args;
    with_clock.insert(with_clock.end(), {"--clock", "2026-09-21 08:00:00"});
    int code = -1;
    const std::string out = run(with_clock, &code);
    EXPECT_EQ(code, 0) << args[1] << ": " << read_file(dir / "err.txt");
    // rfind from position 0 is a test for a prefix. Only the first line is compared, because the
    // first case leaves the number of days to the program.
    EXPECT_EQ(out.rfind("2026/09/21       敬老の日\n", 0), 0u) << out;
  }
}

// Output that cannot be written (a full disk: /dev/full) is never reported as success: each
// command that prints to stdout says why on stderr and ends with 1.
TEST_F(AgendaEndToEnd, AnOutputThatCannotBeWrittenSaysWhyAndFails) {
  // Only the agenda depends on the day, so only that case is given a clock.
  const struct {
    const char* program;
    const char* name;
    const char* arguments;
    bool dated;  // on the day of the fixture's items
  } cases[] = {
      {KORVEX_BINARY, "korvex", "--agenda 2", true},  {KORVEX_BINARY, "korvex", "--version", false},
      {KORVEX_BINARY, "korvex", "--help", false},     {KORVEX_KV_BINARY, "kv", "--version", false},
      {KORVEX_KV_BINARY, "kv", "--help", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.arguments);
    HeadlessRun run(dir);
    run.program(c.program).not_headless().args(c.arguments);
    if (c.dated) run.clock("2026-09-21 08:00:00");
    // The redirection is written here and capture() is not used, because the standard output has
    // to go to the device. Writing to /dev/full fails with ENOSPC, whose text ends the expected
    // message.
    const std::string command = run.command() + " >/dev/full 2>" + (dir / "err.txt").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The whole of stderr is compared, so a second message or a wrong program name fails too.
    EXPECT_EQ(read_file(dir / "err.txt"), std::string(c.name) + ": cannot write the output: No space left on device\n");
  }
}

}  // namespace
