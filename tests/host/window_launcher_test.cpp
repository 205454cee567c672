// korvex --window becomes the korvex-window program found beside it; without that program it
// says what is missing and ends, leaving the terminal as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowLauncher, WithoutTheWindowProgramKorvexSaysSoAndEnds) {
  if (!fs::exists(fs::path(KORVEX_BINARY).parent_path() / "korvex-window"))
    GTEST_SKIP() << "this build has no window program";
  TempDir dir{"korvex_window_launcher_"};
  const fs::path lone = dir.path / "korvex";
  fs::copy_file(KORVEX_BINARY, lone);
  const fs::path log = dir.path / "log";
  const int status =
      std::system(("cd " + shell_quoted(dir.path.string()) + " && " + shell_quoted(lone.string()) +
                   " --window </dev/null >" + shell_quoted(log.string()) + " 2>&1")
                      .c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("cannot start the window frontend " + (dir.path / "korvex-window").string()),
            std::string::npos)
      << text.str();
  // Nothing of the terminal set-up went out before the window was looked for.
  EXPECT_EQ(text.str().find('\x1b'), std::string::npos) << text.str();
}

}  // namespace
