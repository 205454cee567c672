/*
 * Plays parsed key scripts through the headless host and reads the effects back from the machine's
 * key queue, mouse state and virtual clock. One call of step stands for one empty poll of the
 * program, so the order and number of calls decide what each assertion sees. The remaining tests
 * cover what leaves the host: screen dumps in a temporary directory, exit codes, console text
 * passed through and child commands.
 */
#include "host/headless/headless_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/machine.h"
#include "screen/key_reads.h"

namespace {

std::vector<ScriptStep> script(std::string_view text) {
  std::vector<ScriptStep> steps;
  std::string error;
  EXPECT_TRUE(parse_key_script(text, &steps, &error)) << error;
  return steps;
}

// A file that cannot be opened reads as an empty string, so the size checks below also catch a
// dump that was not written.
std::string read_all(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/korvex-headless-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

}  // namespace

TEST(HeadlessHost, EachEmptyPollTakesOneStepAndOneRetrace) {
  Machine m;
  fill_program_key_codes(m.console.key_definitions);
  m.clock.is_virtual = true;
  HeadlessHost host(script("a漢{F1}"), {}, "");
  ASSERT_TRUE(host.step(m));
  EXPECT_EQ(m.keys.take(), 'a');
  EXPECT_TRUE(m.keys.empty());
  ASSERT_TRUE(host.step(m));
  EXPECT_EQ(m.keys.take(), 0x8A) << "both bytes of a double-byte character arrive in one poll";
  EXPECT_EQ(m.keys.take(), 0xBF);
  ASSERT_TRUE(host.step(m));
  EXPECT_EQ(m.keys.take(), 0x01);
  EXPECT_EQ(m.clock.virtual_us, 3 * kRetraceMicros);
  EXPECT_FALSE(host.step(m)) << "the script is used up";
}

TEST(HeadlessHost, WaitIdlesForVirtualTimeIncludingTheProgramsOwnWaits) {
  Machine m;
  m.clock.is_virtual = true;
  HeadlessHost host(script("{WAIT 1}x"), {}, "");
  ASSERT_TRUE(host.step(m));  // starts the wait
  int empty_polls = 0;
  while (m.keys.empty()) {
    ASSERT_TRUE(host.step(m));
    ++empty_polls;
    // The script's wait has to count time that passes outside its own steps. At 17.73 ms a poll, a
    // second would take some 56 polls; the half second slept here is what keeps the count under
    // 40.
    if (empty_polls == 10) host.sleep_until(m, m.clock.virtual_us + 500000);  // a beep of half a second
  }
  EXPECT_EQ(m.keys.take(), 'x');
  EXPECT_GE(m.clock.virtual_us, 1000000 + kRetraceMicros);
  EXPECT_LT(m.clock.virtual_us, 1000000 + 2 * kRetraceMicros);
  // 28 polls of 17.73 ms plus the half second make up the second.
  EXPECT_LT(empty_polls, 40);
}

TEST(HeadlessHost, ClickPressesForOnePollThenReleases) {
  Machine m;
  m.clock.is_virtual = true;
  m.mouse.max_x = 628;
  // A click spends two steps, press then release, so the two clicks take steps one to four; the
  // move and the two Shift changes take one each.
  HeadlessHost host(script("{CLICK 639 20}{RCLICK 5 6}{MOVE 100 200}{SHIFT}{/SHIFT}"), {}, "");
  ASSERT_TRUE(host.step(m));
  EXPECT_TRUE(m.mouse.left);
  EXPECT_EQ(m.mouse.x, 628) << "clamped to the driver's range";
  EXPECT_EQ(m.mouse.y, 20);
  ASSERT_TRUE(host.step(m));
  EXPECT_FALSE(m.mouse.left);
  ASSERT_TRUE(host.step(m));
  EXPECT_TRUE(m.mouse.right);
  EXPECT_FALSE(m.mouse.left);
  ASSERT_TRUE(host.step(m));
  EXPECT_FALSE(m.mouse.right);
  ASSERT_TRUE(host.step(m));
  EXPECT_EQ(m.mouse.x, 100);
  EXPECT_EQ(m.mouse.y, 200);
  EXPECT_FALSE(m.mouse.left || m.mouse.right);
  ASSERT_TRUE(host.step(m));
  EXPECT_TRUE(m.keys.shift_held);
  ASSERT_TRUE(host.step(m));
  EXPECT_FALSE(m.keys.shift_held);
  EXPECT_TRUE(m.keys.empty());
}

TEST(HeadlessHost, DumpWritesTheScreenAsItIsWithoutTakingAPoll) {
  TempDir dir;
  Machine m;
  m.clock.is_virtual = true;
  HeadlessHost host(script("{DUMP first}z"), {}, dir.path.string());
  m.text.set(0, 'K', 0xE1);
  ASSERT_TRUE(host.step(m));
  EXPECT_EQ(m.keys.take(), 'z') << "the dump and the next key share one poll";
  const std::string text = read_all((dir.path / "first.txt").string());
  ASSERT_EQ(text.size(), 25u * 81u);
  EXPECT_EQ(text.substr(0, 2), "K ");
  EXPECT_EQ(read_all((dir.path / "first.cells").string()).substr(0, 16), "004B:E1 0020:E1 ");
  EXPECT_EQ(read_all((dir.path / "first.png").string()).substr(1, 3), "PNG");
}

TEST(HeadlessHost, UsedUpScriptWritesFinalDumpsAndEndsWithCodeThree) {
  TempDir dir;
  const std::string final_text = (dir.path / "final.txt").string();
  Machine m;
  m.clock.is_virtual = true;
  HeadlessHost host(script("a"), DumpPaths{final_text, "", ""}, "");
  m.text.set(TextVram::index(80, 25), 'Z', 0xE1);
  host.step(m);
  // The step above has used up the script's only key, so waiting finds nothing left to play. The
  // exit ends only a child process; the test itself goes on and checks the file left behind.
  EXPECT_EXIT(host.wait_for_input(m), testing::ExitedWithCode(3), "");
  const std::string text = read_all(final_text);
  ASSERT_EQ(text.size(), 25u * 81u);
  EXPECT_EQ(text.substr(text.size() - 2), "Z\n");
}

TEST(HeadlessHost, ExitProcessKeepsTheProgramsCodeAndWritesFinalDumps) {
  TempDir dir;
  const std::string cells = (dir.path / "final.cells").string();
  Machine m;
  HeadlessHost host(script("abc"), DumpPaths{"", cells, ""}, "");
  EXPECT_EXIT(host.exit_process(m, 1), testing::ExitedWithCode(1), "");
  EXPECT_EQ(read_all(cells).size(), 25u * (80u * 8u));
}

TEST(HeadlessHost, PassthroughIsUtf8WithoutConsoleEscapes) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  {
    // The inner block destroys the host while its stream is still open; buffer and size are read
    // only after fclose has settled them.
    HeadlessHost host({}, {}, "", out);
    host.passthrough("\x1b[>5hEXIT \x82", 11);  // "EXIT で復帰." with で cut between two writes
    host.passthrough("\xc5\x95\x9c\x8b\x41.\n\x1b[2J", 11);
    host.passthrough("\x82", 1);
    // A0 completes the 82 of the write before to あ. ESC ) 0 is swallowed whole, so only the !
    // after it is left.
    host.passthrough("\xa0\x1b)0!", 5);
  }
  std::fclose(out);
  EXPECT_EQ(std::string(buffer, size), "EXIT で復帰.\nあ!");
  std::free(buffer);
}

TEST(HeadlessHost, RunChildRunsTheCommandInTheDirectory) {
  TempDir dir;
  Machine m;
  HeadlessHost host({}, {}, "");
  EXPECT_EQ(host.run_child(m, "pwd > here.txt; exit 7", dir.path.string()), 7);
  EXPECT_EQ(read_all((dir.path / "here.txt").string()), std::filesystem::canonical(dir.path).string() + "\n");
  // The command would return 0 if it ran, so -1 stands for the directory that could not be
  // entered.
  EXPECT_EQ(host.run_child(m, "true", (dir.path / "missing").string()), -1);
}
