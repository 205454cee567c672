// Whole screens of the real program, run headless on a fixture data directory with a fixed clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program on a copy of the fixture data with the keys, and compares the final text
// screen with tests/fixtures/shell/NAME.txt; a mismatch leaves NAME.actual.txt beside it.
void expect_screen(const std::string& name, const std::string& keys) {
  const fs::path fixtures = fs::path(KORVEX_SOURCE_DIR) / "tests/fixtures/shell";
  char templ[] = "/tmp/korvex-shell-XXXXXX";
  const fs::path dir = mkdtemp(templ);
  fs::copy(fixtures / "data", dir, fs::copy_options::recursive);
  const fs::path dump = dir / "screen.txt";
  const std::string command = std::string("cd '") + dir.string() + "' && '" + KORVEX_BINARY +
                              "' --headless --clock '2026-12-20 10:00:00' --keys '" + keys +
                              "' --dump-text '" + dump.string() + "' '" +
                              (dir / "KV_DATA.DAT").string() + "' >/dev/null 2>&1";
  std::system(command.c_str());
  const std::string actual = slurp(dump);
  fs::remove_all(dir);
  const fs::path expected = fixtures / (name + ".txt");
  const fs::path actual_file = fixtures / (name + ".actual.txt");
  if (!fs::exists(expected) || slurp(expected) != actual) {
    std::ofstream(actual_file, std::ios::binary) << actual;
    FAIL() << "screen " << name << " differs from " << expected << "; see " << actual_file;
  }
  fs::remove(actual_file);
}

TEST(MenuScreen, APageOfNineEntriesWithComments) { expect_screen("nine_entries", "{WAIT 1}"); }

}  // namespace
