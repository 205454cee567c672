// The registration form in the real program, headless, on tests/fixtures/settings/regist:
// FEP ON with two named FEP modes; page 1 holds "Editor" (no marks), a kanji entry with all five
// marks and a comment longer than the form's field, and "Shell" with FEP mode 0; page 2 is empty;
// f･1 is "Edit" with a pause mark and a directory, f･2 a memo macro.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/files.h"
#include "support/golden.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(KORVEX_SOURCE_DIR) / "tests/fixtures/settings";

const std::string kOriginal = read_file(kFixtures / "regist/KV_DATA.DAT");

// Replaces the one occurrence of from in text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct Outcome {
  int exit_code = -1;
  std::string config;  // KV_DATA.DAT as the run left it
  std::string screen;  // final text dump
};

// Runs the program on a copy of the fixture with config as its configuration file.
Outcome run_program(const std::string& keys, const std::string& config = kOriginal) {
  const TempDir temp("korvex-regist-");
  const fs::path& dir = temp.path;
  temp.copy_from(kFixtures / "regist");
  write_file(dir / "KV_DATA.DAT", config);
  const HeadlessResult run = HeadlessRun(dir)
                                 .clock("2026-12-20 10:00:00")
                                 .keys(keys)
                                 .dump_text(dir / "screen.txt")
                                 .configuration()
                                 .run();
  return Outcome{run.exit_code, run.config, run.text};
}

std::string screen_row(const Outcome& r, int row) { return text_row(r.screen, row); }

// Compares the rewritten file with tests/fixtures/settings/NAME.DAT byte for byte; a mismatch
// leaves NAME.actual.DAT under the build directory (golden_actual_directory).
void expect_file(const std::string& name, const std::string& actual) {
  expect_matches_golden(kFixtures / (name + ".DAT"), "settings/" + name + ".actual.DAT", actual,
                        "configuration");
}

// From the program field, DOWN goes to the flags row with the pause item selected.
constexpr const char* kToFlags = "{DOWN}{DOWN}{DOWN}{DOWN}";

TEST(RegistrationEditor, NewEntryOnAnEmptyPageIsRegisteredAndSaved) {
  // Page 2 is empty: "+" opens entry 1 as a new entry. A kanji name and every text field, then
  // pause and options on and the FEP mode stepped from the default to the first named mode.
  const Outcome r = run_program(std::string("P2+ﾒﾓ帳{DOWN}note{DOWN}C:\\DOC{DOWN}memo.exe{DOWN}") +
                                " {RIGHT} {RIGHT}  {ENTER}");
  EXPECT_EQ(r.exit_code, 3);
  expect_file("regist_new_entry", r.config);
  // The page now shows the entry and its comment.
  EXPECT_NE(screen_row(r, 4).find("【1】 ﾒﾓ帳"), std::string::npos) << screen_row(r, 4);
  EXPECT_NE(screen_row(r, 5).find("(note)"), std::string::npos) << screen_row(r, 5);

  // RETURN stores even an entry whose fields are all empty; with FEP OFF its FEP mode is 0.
  const std::string fep_off = replaced(kOriginal, "FEP      = ON", "FEP      = OFF");
  const Outcome empty = run_program("P2D{ENTER}", fep_off);
  EXPECT_EQ(empty.config, replaced(fep_off, "*** Page_2 ***\n(\n", "*** Page_2 ***\n(\n[1] -%0\n/\n"));
}

TEST(RegistrationEditor, FunctionKeyIsEditedAndItsLabelBuiltAnew) {
  // f･1 "Edit": the name shortened to two bytes, " -x" added to the command, pause switched off
  // and resident on. SHIFT + f･2 (key 12) gets a name of three bytes; f･3 one of the full six
  // bytes, with a seventh typed and dropped.
  const Outcome r = run_program(std::string("F{F1}{BS}{BS}{BS}{BS}Ed{DOWN}{DOWN} -x") + "{DOWN}" +
                                " {TAB}{ENTER}F{S-F2}abc{ENTER}F{F3}ABCDEFG{ENTER}");
  EXPECT_EQ(r.exit_code, 3);
  expect_file("regist_function_key", r.config);
  // The label row shows the new labels: "1. Ed" keeps a blank before a short name.
  EXPECT_EQ(screen_row(r, 24).substr(3, 30), "1. Ed      2. Mem     3.ABCDEF");
}

TEST(RegistrationEditor, EscapeChangesNothing) {
  const struct {
    const char* keys;
    const char* what;
  } cases[] = {
      {"Dxyz{DOWN}abc{ESC}", "texts typed into an entry"},
      {"{DOWN}D{DOWN}{DOWN}{DOWN}{DOWN} {RIGHT} {TAB}{ESC}", "flags changed on the flags row"},
      {"+New{ESC}", "a new entry"},
      {"F{F2}zz{DOWN}{DOWN}{DOWN} {ESC}", "a function key"},
      {"F{ESC}", "the function-key choice"},
  };
  for (const auto& c : cases) {
    const Outcome r = run_program(c.keys);
    EXPECT_EQ(r.exit_code, 3) << c.what;
    EXPECT_EQ(r.config, kOriginal) << c.what;
    EXPECT_EQ(screen_row(r, 4).find("起動データ設定"), std::string::npos) << c.what << ": the form is closed";
  }
  // The new entry was not added: the page still ends with entry 3.
  EXPECT_EQ(run_program("+New{ESC}").screen.find("【4】"), std::string::npos);
}

// The form's fields hold less than the stored texts (comment 22 bytes of 32, directory and
// command 37 of 38): a field left as it was keeps its whole stored text; an edited one is what
// the form holds.
TEST(RegistrationEditor, FieldsLeftAsTheyWereKeepTheirWholeStoredText) {
  const std::string comment = "0123456789012345678901234567890X";  // 32 bytes
  const std::string directory = "C:\\" + std::string(35, 'd');     // 38 bytes
  const std::string command = "run" + std::string(35, 'x');        // 38 bytes
  const std::string entry = replaced(kOriginal, "[1]Editor\n{edit a file\n/vi\n",
                                     "[1]Editor\n{" + comment + "\n<" + directory + "\n/" + command + "\n");
  EXPECT_EQ(run_program("D{ENTER}", entry).config, entry);
  // One byte rubbed out at the end of the comment as the form shows it (its first 22 bytes).
  const Outcome edited = run_program("D{DOWN}{BS}{ENTER}", entry);
  EXPECT_EQ(edited.config, replaced(entry, "{" + comment + "\n", "{012345678901234567890\n"));

  const std::string key = replaced(kOriginal, "<C:\\TOOLS\n/vi\n", "<" + directory + "\n/" + command + "\n");
  EXPECT_EQ(run_program("F{F1}{ENTER}", key).config, key);
  const Outcome key_edited = run_program("F{F1}{DOWN}{BS}{ENTER}", key);
  EXPECT_EQ(key_edited.config, replaced(key, "<" + directory + "\n", "<C:\\" + std::string(33, 'd') + "\n"));
}

TEST(RegistrationEditor, FlagsRoundTrip) {
  // Entry 2 carries all five marks; stored unchanged they come back as they were, password
  // included, and so does its comment, which is longer than the form's field.
  EXPECT_EQ(run_program("{DOWN}D{ENTER}").config, kOriginal);
  EXPECT_EQ(run_program("D{ENTER}").config, kOriginal) << "an entry without marks is written back as it was";

  // Pause switched off on the entry with a password: the password mark stays.
  EXPECT_EQ(run_program(std::string("{DOWN}D") + kToFlags + " {ENTER}").config,
            replaced(kOriginal, "-@ -? -$ -& -%1", "-? -$ -& -%1"));

  // Entry 3 "Shell -%0": pause, options and FEP mode 0 -> 1 with the space bar; TAB on the FEP
  // item does nothing; back on options TAB makes it resident, which hides the FEP item.
  const Outcome on =
      run_program(std::string("{DOWN}{DOWN}D") + kToFlags + " {RIGHT} {RIGHT} {TAB}{LEFT}{TAB}{ENTER}");
  const std::string all_on = replaced(kOriginal, "[3]Shell -%0\n", "[3]Shell -@ -? -$ -%1\n");
  EXPECT_EQ(on.config, all_on);

  // Back again from that file: TAB in a text field ends resident mode and shows the FEP item with
  // its stored mode; the mode steps 1 -> 2 -> default, the last named one wrapping round.
  const std::string keys = std::string("{DOWN}{DOWN}D{TAB}") + kToFlags + " {RIGHT} {RIGHT}";
  const Outcome shown = run_program(keys, all_on);
  EXPECT_NE(screen_row(shown, 14).find("ＦＥＰ ＡＴＯＫ"), std::string::npos) << screen_row(shown, 14);
  const Outcome second = run_program(keys + " ", all_on);
  EXPECT_NE(screen_row(second, 14).find("ＦＥＰ ROMAJI"), std::string::npos) << screen_row(second, 14);
  const Outcome off = run_program(keys + "  {ENTER}", all_on);
  EXPECT_EQ(off.config, replaced(kOriginal, "[3]Shell -%0\n", "[3]Shell\n"));

  // With FEP OFF the FEP item is never shown and RIGHT stops at the options item.
  const std::string fep_off = replaced(kOriginal, "FEP      = ON", "FEP      = OFF");
  const Outcome no_fep =
      run_program(std::string("{DOWN}{DOWN}D") + kToFlags + "{RIGHT}{RIGHT} {ENTER}", fep_off);
  EXPECT_EQ(no_fep.config, replaced(fep_off, "[3]Shell -%0\n", "[3]Shell -? -%0\n"));
}

}  // namespace
