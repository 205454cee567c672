// A settings change whose configuration cannot be saved, in the real program: the user is told
// on the message strip, and the file stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(SettingsSaveFailure, AWriteProtectedConfigurationIsToldOnTheScreen) {
  const TempDir temp("korvex-save-");
  const fs::path& dir = temp.path;
  temp.copy_from(fs::path(KORVEX_SOURCE_DIR) / "tests/fixtures/settings/env");
  const std::string before = read_file(dir / "KV_DATA.DAT");
  struct Case {
    const char* what;
    fs::path protect;
    mode_t mode;
    const char* told;
  } cases[] = {
      {"a read-only file", dir / "KV_DATA.DAT", 0444, "KV_DATA.DAT ﾊ ﾗｲﾄﾌﾟﾛﾃｸﾄｻﾚﾃｲﾏｽ"},
      {"a read-only directory", dir, 0555, "KV_DATA.DAT ﾊ ﾗｲﾄﾌﾟﾛﾃｸﾄｻﾚﾃｲﾏｽ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chmod(c.protect.c_str(), c.mode);
    const fs::path text = "/tmp/" + dir.filename().string() + ".txt";
    // SIGNAL switched and stored with RETURN; the message then waits for a key that never comes.
    const int code = HeadlessRun(dir)
                         .inherit_path()
                         .clock("2026-12-20 10:00:00")
                         .keys("E {ENTER}")
                         .dump_text(text)
                         .configuration()
                         .run()
                         .exit_code;
    chmod(c.protect.c_str(), c.protect == dir ? 0755 : 0644);
    EXPECT_EQ(code, 3);
    EXPECT_NE(text_row(read_file(text), 2).find(c.told), std::string::npos) << text_row(read_file(text), 2);
    EXPECT_EQ(read_file(dir / "KV_DATA.DAT"), before);
    fs::remove(text);
  }
}
