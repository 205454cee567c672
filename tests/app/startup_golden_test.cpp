// The start-up screen of the real program, headless, on tests/fixtures/startup/data: a
// configuration, a colour file KV_COLOR.DAT with a palette and element colours of its own, and a
// maxim file of one maxim. The text screen and the text VRAM are compared with checked-in files;
// the picture is checked at pixels of the panels, frames and shadows against the colour file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/golden.h"
#include "support/headless_run.h"
#include "support/png_picture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(KORVEX_SOURCE_DIR) / "tests/fixtures/startup";

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

struct Picture : RgbPicture {
  Rgb at(int x, int y) const {
    const uint32_t c = RgbPicture::at(x, y);
    return Rgb{static_cast<int>(c >> 16), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF)};
  }
};

// Palette entries 1 to 14 of the fixture's KV_COLOR.DAT (red, green, blue, 0 to 15 each), read
// back from the file so that the checks follow it.
std::vector<Rgb> fixture_palette() {
  std::vector<Rgb> palette(16, Rgb{0, 0, 0});
  std::istringstream in(read_file(kFixtures / "data/KV_COLOR.DAT"));
  std::string line;
  for (int i = 1; i <= 14 && std::getline(in, line); ++i) {
    int r = 0, g = 0, b = 0;
    std::sscanf(line.c_str(), "%d,%d,%d", &r, &g, &b);
    palette[i] = Rgb{r * 17, g * 17, b * 17};  // four bits a channel, 15 being full
  }
  return palette;
}

// Text colours 0 to 7: bit 0 blue, bit 1 red, bit 2 green.
Rgb text_colour(int colour) { return Rgb{colour & 2 ? 255 : 0, colour & 4 ? 255 : 0, colour & 1 ? 255 : 0}; }

class StartupScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new TempDir("korvex-startup-");
    dir_ = &temp_->path;
    temp_->copy_from(kFixtures / "data");
    // A fresh start: no argument, the configuration found in the current directory.
    exit_code_ = HeadlessRun(*dir_)
                     .clock("2026-12-20 09:41:07")
                     .keys("{WAIT 2}")
                     .dump_text("screen.txt")
                     .dump_cells("screen.cells")
                     .dump_png("screen.png")
                     .run()
                     .exit_code;
  }
  static void TearDownTestSuite() {
    delete temp_;
    temp_ = nullptr;
    dir_ = nullptr;
  }

  // Compares a dump with the checked-in NAME; a mismatch leaves the actual dump under the build
  // directory (golden_actual_directory).
  static void expect_golden(const std::string& dump, const std::string& name,
                            const std::string& actual_name) {
    expect_matches_golden(kFixtures / name, "startup/" + actual_name, read_file(*dir_ / dump), dump);
  }

  static TempDir* temp_;
  static const fs::path* dir_;
  static int exit_code_;
};

TempDir* StartupScreen::temp_ = nullptr;
const fs::path* StartupScreen::dir_ = nullptr;
int StartupScreen::exit_code_ = -1;

TEST_F(StartupScreen, TextScreenAndCellsMatchTheGoldenFiles) {
  EXPECT_EQ(exit_code_, 3);  // still waiting for keys when the script ran out
  expect_golden("screen.txt", "startup.txt", "startup.actual.txt");
  expect_golden("screen.cells", "startup.cells", "startup.actual.cells");
}

TEST_F(StartupScreen, PanelsFramesAndShadowsUseTheColourFilePalette) {
  Picture png;
  ASSERT_TRUE(read_png(*dir_ / "screen.png", &png));
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 400);
  const std::vector<Rgb> pal = fixture_palette();
  struct Probe {
    int x, y, index;
    const char* what;
  };
  // Every probe lies on a text cell that holds a blank, so only the graphics show there.
  const Probe probes[] = {
      {2, 2, 8, "screen background, top left corner"},
      {107, 200, 8, "gap between the left column and the menu panel"},
      {630, 395, 8, "screen background, bottom right"},
      {340, 330, 1, "menu panel body"},
      {115, 16, 1, "menu panel title strip"},
      {111, 200, 10, "menu panel outline, left edge"},
      {250, 33, 10, "rule under the menu panel title strip"},
      {352, 100, 10, "menu panel outline, right edge"},
      {355, 200, 9, "menu panel shadow, right"},
      {200, 344, 9, "menu panel shadow, bottom"},
      {353, 17, 8, "above the start of the menu panel shadow"},
      {600, 150, 2, "upper right panel body"},
      {600, 330, 2, "lower right panel body"},
      {626, 250, 9, "lower right panel shadow"},
      {21, 16, 3, "year box"},
      {95, 20, 9, "year box shadow"},
      {21, 126, 14, "clock panel"},
      {21, 188, 4, "drive box"},
      {90, 222, 5, "information box"},
      {20, 365, 6, "first function-key box"},
      {470, 385, 7, "wide box of the version text"},
      {94, 375, 9, "first function-key box shadow"},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(png.at(p.x, p.y), pal[p.index]) << p.what << " at " << p.x << "," << p.y;
}

TEST_F(StartupScreen, TextUsesTheElementColoursOfTheColourFile) {
  Picture png;
  ASSERT_TRUE(read_png(*dir_ / "screen.png", &png));
  // Element colours of the fixture: role 0 entries 6, role 7 page title 3, role 2 date and
  // clock 4. Each cell named holds a glyph, so some of its pixels are in the text colour.
  auto cell_has_colour = [&](int column, int row, const Rgb& colour) {
    for (int y = 16 * (row - 1); y < 16 * row; ++y)
      for (int x = 8 * (column - 1); x < 8 * column; ++x)
        if (png.at(x, y) == colour) return true;
    return false;
  };
  EXPECT_TRUE(cell_has_colour(22, 6, text_colour(6)));  // "M" of entry 2 "Mail"
  EXPECT_TRUE(cell_has_colour(19, 2, text_colour(3)));  // page title
  EXPECT_TRUE(cell_has_colour(37, 2, text_colour(3)));  // page number
  EXPECT_TRUE(cell_has_colour(4, 7, text_colour(4)));   // digital clock
  // The selection bar on entry 1 is the entry colour reversed: a blank cell of it is all text colour.
  EXPECT_EQ(png.at(8 * 43 + 3, 16 * 3 + 8), text_colour(6));
  EXPECT_EQ(png.at(8 * 43 + 3, 16 * 4 + 8), fixture_palette()[1]);  // the row below: panel
}

}  // namespace

// The very first frame, before any key was read: the host shows it as soon as the menu waits
// for its first key, so the clock must be complete by then.
TEST(FirstFrame, ShowsTheWholeClockBeforeTheFirstKey) {
  const TempDir temp("korvex-first-");
  temp.copy_from(kFixtures / "data");
  const HeadlessResult r =
      HeadlessRun(temp.path).clock("2026-12-20 09:41:07").keys("").dump_text("screen.txt").run();
  EXPECT_EQ(r.exit_code, 3);
  const std::string row = text_row(r.text, 7);
  EXPECT_NE(row.find("09:41:07"), std::string::npos) << "row 7: " << row;
}
