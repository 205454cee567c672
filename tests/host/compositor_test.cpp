#include "host/pixel/compositor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "host/pixel/png_writer.h"
#include "platform/machine.h"

TEST(Compositor, PanelPixelShowsItsPaletteColourScaledToEightBits) {
  Machine m;
  m.graphics.shown = true;
  m.graphics.palette[9] = Rgb4{15, 8, 1};
  m.graphics.set(100, 200, 9);
  GlyphFont font;
  RgbImage img;
  compose_screen(m, font, &img);
  EXPECT_EQ(img.at(100, 200), (Rgb8{255, 136, 17}));
  EXPECT_EQ(img.at(101, 200), (Rgb8{0, 0, 0}));
  m.graphics.shown = false;
  compose_screen(m, font, &img);
  EXPECT_EQ(img.at(100, 200), (Rgb8{0, 0, 0})) << "graphics off";
}

TEST(Compositor, GlyphPixelsInTextColourOverTheGraphicsAndReverseSwapsThem) {
  GlyphFont font;
  if (!font.available()) GTEST_SKIP() << "the unifont package is not installed";
  Machine m;
  m.graphics.shown = true;
  m.graphics.pixel.fill(1);  // blue panel
  // "A" of unifont: row 4 is 0x18 (two lit pixels in the middle), row 0 is empty.
  m.text.set(TextVram::index(3, 2), 'A', 0xC1);  // yellow
  m.text.set(TextVram::index(4, 2), 'A', 0xC5);  // yellow, reverse
  RgbImage img;
  compose_screen(m, font, &img);
  const int x = 16, y = 16;
  EXPECT_EQ(img.at(x + 3, y + 4), (Rgb8{255, 255, 0})) << "lit glyph pixel";
  EXPECT_EQ(img.at(x + 0, y + 4), (Rgb8{0, 0, 255})) << "unlit pixel shows the graphics";
  EXPECT_EQ(img.at(x + 0, y + 0), (Rgb8{0, 0, 255}));
  EXPECT_EQ(img.at(x + 8 + 3, y + 4), (Rgb8{0, 0, 255})) << "reverse: the glyph shows the graphics";
  EXPECT_EQ(img.at(x + 8 + 0, y + 4), (Rgb8{255, 255, 0})) << "reverse: the cell in the text colour";
  // The cell without the visible bit shows only the graphics.
  m.text.set(TextVram::index(4, 2), 'A', 0xC4);
  compose_screen(m, font, &img);
  EXPECT_EQ(img.at(x + 8 + 0, y + 4), (Rgb8{0, 0, 255}));
}

TEST(Compositor, FullWidthGlyphIsSplitOverItsTwoCells) {
  GlyphFont font;
  if (!font.available()) GTEST_SKIP() << "the unifont package is not installed";
  const Glyph& g = font.glyph(U'漢');
  ASSERT_EQ(g.width, 16);
  uint8_t left[16], right[16];
  cell_glyph_rows(font, 0x4114, left);
  cell_glyph_rows(font, 0xC114, right);
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(left[r], g.rows[r] >> 8);
    EXPECT_EQ(right[r], g.rows[r] & 0xFF);
  }
  EXPECT_EQ(font.glyph(U'A').width, 8);
  EXPECT_EQ(font.glyph(0x10FFFF).width, 0) << "no glyph";
}

TEST(Compositor, MissingFontLeavesTextOutButStillComposes) {
  GlyphFont font("/nonexistent/font.hex");
  Machine m;
  m.text.set(0, 'A', 0xE1);
  RgbImage img;
  compose_screen(m, font, &img);
  EXPECT_EQ(img.at(3, 4), (Rgb8{0, 0, 0}));
}

TEST(PngWriter, WritesAReadablePngAndReportsAnUnwritablePath) {
  RgbImage img;
  img.rgb.assign(640 * 400 * 3, 0x80);
  char path[] = "/tmp/korvex-png-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(write_png(path, img));
  std::FILE* f = std::fopen(path, "rb");
  unsigned char head[24];
  ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
  std::fclose(f);
  std::remove(path);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG");
  EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], 640);
  EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], 400);
  EXPECT_FALSE(write_png("/nonexistent/dir/x.png", img));
}
