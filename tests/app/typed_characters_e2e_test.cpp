// Letters that Shift-JIS cannot hold, typed into each kind of text the program keeps: they are
// entered as the mark 〓 where they were typed, seen at once, and saved so, never dropped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kMarkSjis = "\x81\xac";  // 〓
const std::string kCafeSjis = "Caf" + kMarkSjis;

struct Typed {
  std::string file;    // the file the editor saved
  std::string screen;  // the screen while the text was in the editor
};

Typed run_in(const fs::path& from, const std::string& clock, const std::string& keys, const std::string& saved) {
  const TempDir temp("korvex-typed-");
  temp.copy_from(from);
  const HeadlessResult r = HeadlessRun(temp.path).clock(clock).keys(keys).dump_dir(".").arg("KV_DATA.DAT").run();
  EXPECT_EQ(r.exit_code, 3);
  return Typed{read_file(temp.path / saved), read_file(temp.path / "typed.txt")};
}

}  // namespace

TEST(TypedCharacters, ALetterShiftJisCannotHoldIsEnteredAsAMarkInEveryEditor) {
  const fs::path demo = fs::path(KORVEX_SOURCE_DIR) / "demo";
  const fs::path regist = fs::path(KORVEX_SOURCE_DIR) / "tests/fixtures/settings/regist";
  struct Case {
    const char* editor;
    fs::path data;
    std::string keys;
    std::string saved;
    std::string expected;  // what the saved file holds
  };
  const Case cases[] = {
      {"the schedule editor's day form", demo, "S{WAIT 0.3}{ENTER}Café Müller{DUMP typed}{F5}{WAIT 0.3}{ESC}",
       "KV_SCHED.DAT", "1992/12/19 ***** " + kCafeSjis + " M" + kMarkSjis + "ller\n"},
      {"the daily memo", demo, "w{ENTER}Café{DUMP typed}{F5}", "QD921219.DAY", kCafeSjis + "\n"},
      {"the registration form's name and comment", regist, "P2+Café{DOWN}ñu{DUMP typed}{ENTER}", "KV_DATA.DAT",
       "[1]" + kCafeSjis + "\n{" + kMarkSjis + "u\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editor);
    const Typed t = run_in(c.data, "1992-12-19 10:00:00", c.keys, c.saved);
    EXPECT_NE(t.file.find(c.expected), std::string::npos) << t.file;
    EXPECT_NE(t.screen.find("Caf〓"), std::string::npos) << "the mark is on the screen as it is typed\n" << t.screen;
  }
}

TEST(TypedCharacters, ADoubleByteCharacterTypedOnTheMenuStartsNothing) {
  // The mark's second byte (ACh) is the code of SHIFT + f･7, and a kanji's second byte may be a
  // key's code too: on the menu a typed double-byte character is no key.
  const TempDir temp("korvex-typed-");
  temp.copy_from(fs::path(KORVEX_SOURCE_DIR) / "demo");
  std::string config = read_file(temp.path / "KV_DATA.DAT");
  const std::size_t at = config.find("[17]\n/\n");
  ASSERT_NE(at, std::string::npos);
  config.replace(at, 7, "[17]list\n/ls -l\n");
  write_file(temp.path / "KV_DATA.DAT", config);
  // On the menu, and in the windows that take keys as commands and close on any other key (the
  // memo shown, the drive information, the day selection, copy and delete), whose
  // key would otherwise leave the second byte to the menu.
  const std::vector<std::string> keys = {"é", "\xe3\x80\x93", "漢", "wé", "Ié", "Sé", "Té"};
  for (const std::string& typed : keys) {
    SCOPED_TRACE(typed);
    const HeadlessResult r = HeadlessRun(temp.path)
                                 .clock("1992-12-19 10:00:00")
                                 .keys(typed + "{WAIT 0.5}")
                                 .arg("KV_DATA.DAT")
                                 .run();
    EXPECT_EQ(r.exit_code, 3) << "the menu went on waiting";
    EXPECT_FALSE(fs::exists(temp.path / "KV_EXE.BAT")) << "a program was started";
  }
}
