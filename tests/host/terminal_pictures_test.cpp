// The clock face as a picture: found on the real main screen, written in the kitty graphics
// protocol and as sixels, and on a pseudo-terminal: drawn in the first frame where the
// environment names a kitty terminal, after the answer where the terminal says it has sixels,
// never where it answers nothing, and sent again only when the picture changes.
#include "host/terminal/terminal_pictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/pixel/compositor.h"
#include "support/dumped_screen.h"
#include "support/headless_run.h"
#include "support/pty_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string from_base64(const std::string& s) {
  std::string out;
  uint32_t v = 0;
  int bits = 0;
  for (char c : s) {
    int d = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52 : c == '+' ? 62 : c == '/' ? 63 : -1;
    if (d < 0) continue;
    v = v << 6 | static_cast<uint32_t>(d), bits += 6;
    if (bits >= 8) out += static_cast<char>(v >> (bits - 8) & 0xFF), bits -= 8;
  }
  return out;
}

std::unique_ptr<Machine> demo_main_screen(TempDir* dir) {
  dir->copy_from(fs::path(KORVEX_SOURCE_DIR) / "demo");
  const HeadlessResult r =
      HeadlessRun(dir->path).clock("2027-01-03 22:50:02").keys("{DUMP main}").dump_dir(".").arg("KV_DATA.DAT").run();
  EXPECT_EQ(r.exit_code, 3);
  std::string error;
  auto m = machine_from_dumps(dir->path / "main", &error);
  EXPECT_TRUE(m) << error;
  return m;
}

}  // namespace

TEST(TerminalPictures, TheClockFaceIsThePictureInBothProtocols) {
  TempDir dir("korvex-pictures-");
  const auto m = demo_main_screen(&dir);
  ASSERT_TRUE(m);
  TermFrame f;
  compose_terminal_frame(*m, &f);
  const std::optional<CellBox> box = picture_box(f, m->text);
  ASSERT_TRUE(box);
  // The face of the clock (its centre at pixel 56,150: cell 8,10), inside its frame.
  EXPECT_TRUE(box->contains(8, 10));
  EXPECT_GE(box->column2 - box->column1 + 1, 8);
  EXPECT_EQ(box->row2 - box->row1 + 1, 3);
  for (int row = box->row1; row <= box->row2; ++row)
    for (int column = box->column1; column <= box->column2; ++column)
      EXPECT_EQ(f.cells[TextVram::index(column, row)].bg, f.cells[TextVram::index(8, 10)].bg) << column << "," << row;

  // kitty: the box's pixels, zlib-packed, to be scaled to its cells.
  const std::string kitty = kitty_picture(m->graphics, *box, 0, 0);
  const std::string cup = "\x1b[" + std::to_string(box->row1) + ";" + std::to_string(box->column1) + "H";
  ASSERT_EQ(kitty.rfind(cup, 0), 0u) << kitty.substr(0, 40);
  const int width = (box->column2 - box->column1 + 1) * 8, height = 48;
  EXPECT_NE(kitty.find("f=24,o=z"), std::string::npos);
  EXPECT_NE(kitty.find(",s=" + std::to_string(width) + ",v=48,c=" + std::to_string(box->column2 - box->column1 + 1) + ",r=3"),
            std::string::npos);
  std::string payload;
  for (std::size_t at = kitty.find("\x1b_G"); at != std::string::npos; at = kitty.find("\x1b_G", at + 1)) {
    const std::size_t semi = kitty.find(';', at), end = kitty.find("\x1b\\", at);
    payload += kitty.substr(semi + 1, end - semi - 1);
  }
  const std::string packed = from_base64(payload);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width * height * 3));
  uLongf size = rgb.size();
  ASSERT_EQ(uncompress(rgb.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()), Z_OK);
  ASSERT_EQ(size, rgb.size());
  for (int y = 0; y < height; y += 5)
    for (int x = 0; x < width; x += 3) {
      const Rgb8 want = graphics_rgb(m->graphics, (box->column1 - 1) * 8 + x, (box->row1 - 1) * 16 + y);
      const std::size_t i = static_cast<std::size_t>((y * width + x) * 3);
      ASSERT_EQ((Rgb8{rgb[i], rgb[i + 1], rgb[i + 2]}), want) << x << "," << y;
    }
  EXPECT_LT(kitty.size(), 2048u) << "a picture a second within 2 KB";

  // Sixels at the terminal's cell size: the raster is the box in its pixels, in bands of six.
  const std::string sixel = sixel_picture(m->graphics, *box, 7, 15, 0, 0);
  const int columns = box->column2 - box->column1 + 1;
  EXPECT_NE(sixel.find("\x1bP0;1;0q\"1;1;" + std::to_string(columns * 7) + ";45"), std::string::npos);
  EXPECT_EQ(std::count(sixel.begin(), sixel.end(), '-'), 8) << "45 rows in 8 bands";
  EXPECT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
  EXPECT_LT(sixel.size(), 2048u);

  // No dots, no picture: a screen of blanks and frames.
  Machine plain;
  plain.graphics.shown = true;
  plain.graphics.pixel.fill(1);
  TermFrame g;
  compose_terminal_frame(plain, &g);
  EXPECT_FALSE(picture_box(g, plain.text));
}

TEST(TerminalPictures, WithoutPicturesTheFaceIsDotsAtTheirFinestAndTheSecondHandHasItsOwnColour) {
  TempDir dir("korvex-pictures-dots-");
  const auto m = demo_main_screen(&dir);
  ASSERT_TRUE(m);
  TermFrame f;
  compose_terminal_frame(*m, &f);
  std::optional<CellBox> found = picture_box(f, m->text);
  ASSERT_TRUE(found);
  const CellBox box = without_frame(m->graphics, *found);
  EXPECT_TRUE(box.contains(8, 10));
  dot_picture_cells(m->graphics, box, &f);
  const auto rgb_at = [&](int x, int y) {
    const Rgb8 c = graphics_rgb(m->graphics, x, y);
    return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
  };
  const uint32_t face = f.cells[TextVram::index(box.column1, box.row1)].bg;
  std::vector<uint32_t> window_colours;
  for (int y = (box.row1 - 1) * 16; y < box.row2 * 16; ++y)
    for (int x = (box.column1 - 1) * 8; x < box.column2 * 8; ++x)
      if (std::find(window_colours.begin(), window_colours.end(), rgb_at(x, y)) == window_colours.end())
        window_colours.push_back(rgb_at(x, y));
  bool own_colour = false;
  for (int row = box.row1; row <= box.row2; ++row)
    for (int column = box.column1; column <= box.column2; ++column) {
      const TermCell& c = f.cells[TextVram::index(column, row)];
      EXPECT_EQ(c.bg, face);
      own_colour = own_colour || (c.ch != U' ' && std::find(window_colours.begin(), window_colours.end(), c.fg) ==
                                                      window_colours.end());
      // Every block of 4 x 4 pixels with something on the face is a dot.
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          bool any = false;
          for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
              any = any || rgb_at((column - 1) * 8 + dx * 4 + x, (row - 1) * 16 + dy * 4 + y) != face;
          static constexpr uint8_t kBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
          const bool dot = c.ch >= 0x2800 && c.ch <= 0x28FF && ((c.ch - 0x2800) & kBit[dy][dx]);
          EXPECT_EQ(dot, any) << column << "," << row << " dot " << dx << "," << dy;
        }
    }
  EXPECT_TRUE(own_colour) << "the second hand, yellow as the marks in the window, is told apart";
}

namespace {

struct Terminal {
  const char* what;
  std::vector<std::string> env;
  std::string answers;  // sent once the first frame has come
  const char* picture;  // what starts a picture; null: none may come
};

}  // namespace

TEST(TerminalPictures, APtyThatAnswersGetsThePictureAndOneThatDoesNotNever) {
  const std::vector<Terminal> terminals = {
      {"kitty, named by the environment", {"TERM=xterm-256color", "KITTY_WINDOW_ID=1"}, "", "\x1b_G"},
      {"sixels, said by the terminal", {"TERM=xterm-256color"}, "\x1b[?63;1;4;22c\x1b[6;16;8t", "\x1bP0;1;0q"},
      {"a terminal that answers nothing", {"TERM=xterm-256color"}, "", nullptr},
  };
  for (const Terminal& t : terminals) {
    SCOPED_TRACE(t.what);
    TempDir dir("korvex-pictures-pty-");
    dir.copy_from(fs::path(KORVEX_SOURCE_DIR) / "demo");
    std::vector<std::string> env = t.env;
    env.push_back("HOME=" + dir.path.string());
    env.push_back("LANG=C.UTF-8");
    PtyRun pty;
    ASSERT_TRUE(pty.start(dir.path.string(), {KORVEX_BINARY, "KV_DATA.DAT"}, env));
    ASSERT_TRUE(pty.wait_for_text("\xe3\x80\x8a" "1\xe3\x80\x8b")) << pty.screen_text();
    pty.read_until_quiet(50, 1000);  // the first frame may come out of the terminal in pieces
    const std::size_t first_frame = pty.output().size();
    const bool in_first = t.picture && pty.output().find(t.picture) != std::string::npos;
    if (!t.answers.empty()) pty.send(t.answers);
    pty.read_for(1500);
    const std::size_t settled = pty.output().size();
    pty.read_for(3000);  // idle, the clock's second hand moving
    const std::string& out = pty.output();
    const double idle_per_second = (out.size() - settled) / 3.0;
    if (!t.picture) {
      EXPECT_EQ(out.find("\x1b_G"), std::string::npos);
      EXPECT_EQ(out.find("\x1bP"), std::string::npos);
      EXPECT_LE(idle_per_second, 100.0);
      continue;
    }
    if (t.answers.empty()) {
      EXPECT_TRUE(in_first) << "the environment is known before the first frame";
    }
    const std::size_t at = out.find(t.picture);
    ASSERT_NE(at, std::string::npos);
    if (!t.answers.empty()) {
      EXPECT_GE(at, first_frame) << "drawn after the answer, the first frame not held back";
    }
    // Sent again as the second hand moves, about once a second, never more than 2 KB a second.
    const std::string idle = out.substr(settled);
    int sent = 0;
    for (std::size_t p = idle.find(t.picture); p != std::string::npos; p = idle.find(t.picture, p + 1)) ++sent;
    if (std::string(t.picture) == "\x1b_G") {
      // One picture is the chunks of one transmission: count the first chunks.
      sent = 0;
      for (std::size_t p = idle.find("a=T"); p != std::string::npos; p = idle.find("a=T", p + 1)) ++sent;
    }
    EXPECT_GE(sent, 2);
    EXPECT_LE(sent, 4);
    EXPECT_LE(idle_per_second, 2048.0);
    RecordProperty(std::string(t.what).substr(0, 5) + "_idle_bytes_per_second", static_cast<int>(idle_per_second));
  }
}

TEST(TerminalPictures, ACursorReportOfAWideAmbiguousCharacterRepaintsInNarrowCharacters) {
  // The menu asks where a character of ambiguous width leaves the cursor; a terminal set up for
  // CJK text says column 3 (two columns), and the screen is painted again without them.
  TempDir dir("korvex-pictures-width-");
  dir.copy_from(fs::path(KORVEX_SOURCE_DIR) / "demo");
  PtyRun pty;
  ASSERT_TRUE(pty.start(dir.path.string(), {KORVEX_BINARY, "KV_DATA.DAT"},
                        {"TERM=xterm-256color", "HOME=" + dir.path.string(), "LANG=C.UTF-8"}));
  ASSERT_TRUE(pty.wait_for_text("\xe3\x80\x8a" "1\xe3\x80\x8b")) << pty.screen_text();
  pty.read_for(300);
  const std::string before = pty.output();
  EXPECT_NE(before.find("\x1b[2;1H\u2580\x1b[6n"), std::string::npos) << "the question, before the first frame";
  EXPECT_NE(before.find("\u2581"), std::string::npos) << "frames in one-eighth blocks";
  pty.send("\x1b[2;3R");
  pty.read_for(800);
  const std::string after = pty.output().substr(before.size());
  ASSERT_GT(after.size(), 2000u) << "everything painted again";
  for (const char* ambiguous : {"\u2581", "\u2594", "\u258F", "\u2595", "\u2580", "\u2584", "\u2500", "\u2502"})
    EXPECT_EQ(after.find(ambiguous), std::string::npos) << ambiguous;
  EXPECT_TRUE(pty.screen_text().find("\xe3\x80\x90" "1\xe3\x80\x91") != std::string::npos) << "and no key was taken";
}
