/*
 * Checks the path from the machine's text and graphics memory to a 640 by 400 RGB picture and on
 * to a PNG file. compose_screen draws the whole picture, with glyphs from the font laid over the
 * graphics, and PictureUpdater must reach the same picture while reporting only the changed
 * rectangles. The glyph sources are tested on their own, with damaged font files among the input.
 * Tests that need an installed font skip themselves when it is absent.
 */
#include "host/pixel/compositor.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "host/encoding.h"
#include "host/pixel/pcf_font.h"
#include "host/pixel/png_writer.h"
#include "platform/machine.h"

TEST(Compositor, PanelPixelShowsItsPaletteColourScaledToEightBits) {
  Machine m;
  m.graphics.shown = true;
  // Four-bit levels are multiplied by 17 to fill eight bits: 15 gives 255, 8 gives 136 and 1 gives
  // 17.
  m.graphics.palette[9] = Rgb4{15, 8, 1};
  m.graphics.set(100, 200, 9);
  GlyphFont font;
  RgbImage img;
  compose_screen(m, font, &img);
  EXPECT_EQ(img.at(100, 200), (Rgb8{255, 136, 17}));
  EXPECT_EQ(img.at(101, 200), (Rgb8{0, 0, 0}));
  m.graphics.shown = false;
  // Composed into the same image, so the coloured pixel of the first pass must be overwritten and
  // not merely left undrawn.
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
  // Differs from 0xC1 only by 0x04, the reverse bit; 0x01 is the visible bit, which the 0xC4 below
  // drops while keeping reverse.
  m.text.set(TextVram::index(4, 2), 'A', 0xC5);  // yellow, reverse
  RgbImage img;
  compose_screen(m, font, &img);
  // Columns and rows count from 1, so column 3, row 2 starts at (3 - 1) * 8 = 16 and (2 - 1) * 16
  // = 16. The highest bit of a glyph row is its leftmost pixel, so 0x18 lights x + 3 and x + 4.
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
  JisBitmapFont jis;
  if (!font.available() || !jis.load(KORVEX_JIS_FONT_PATH))
    GTEST_SKIP() << "the font packages are not installed";
  uint16_t kanji[16];
  ASSERT_TRUE(jis.glyph(0x3441, kanji));  // 漢, from the JIS font
  uint8_t left[16], right[16];
  // The cell code keeps the JIS row less 0x20 in its low byte and the JIS cell in its high byte:
  // 0x3441 becomes 0x41 over 0x14. Adding 0x8000 asks for the right half.
  cell_glyph_rows(font, 0x4114, left);
  cell_glyph_rows(font, 0xC114, right);
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(left[r], kanji[r] >> 8);
    EXPECT_EQ(right[r], kanji[r] & 0xFF);
  }
  EXPECT_EQ(font.glyph(U'A').width, 8);
  EXPECT_EQ(font.glyph(0x10FFFF).width, 0) << "no glyph";
}

// The halves of a double-byte character's picture as one 16-column row each.
std::vector<uint16_t> pair_rows(GlyphFont& font, uint16_t cell_code) {
  // The top bit is cleared for one half and set for the other, so the code of either half yields
  // the same full picture.
  uint8_t left[16], right[16];
  cell_glyph_rows(font, cell_code & 0x7FFF, left);
  cell_glyph_rows(font, cell_code | 0x8000, right);
  std::vector<uint16_t> rows(16);
  for (int r = 0; r < 16; ++r) rows[r] = static_cast<uint16_t>(left[r] << 8 | right[r]);
  return rows;
}

TEST(Compositor, DoubleByteCharactersTheJisFontLacksAreCentredOrAPlaceholder) {
  GlyphFont font;
  if (!font.available()) GTEST_SKIP() << "the unifont package is not installed";
  // Ⅰ (Shift-JIS 8754h, NEC row 13): unifont's narrow glyph, moved to the middle of the pair.
  const Glyph& narrow = font.glyph(U'Ⅰ');
  // The shift by 4 below centres only an 8-pixel glyph. Such a glyph occupies the high byte of its
  // row, so 0x1800 becomes 0x0180, in the middle of 16 columns.
  ASSERT_EQ(narrow.width, 8);
  const std::vector<uint16_t> roman = pair_rows(font, sjis_cell_code(0x87, 0x54));
  for (int r = 0; r < 16; ++r) EXPECT_EQ(roman[r], narrow.rows[r] >> 4) << "row " << r;
  // A user-defined character (F040h) and one further in (F9FCh): the same visible placeholder,
  // unlike the white square and unlike a blank.
  const std::vector<uint16_t> user = pair_rows(font, sjis_cell_code(0xF0, 0x40));
  EXPECT_EQ(pair_rows(font, sjis_cell_code(0xF9, 0xFC)), user);
  EXPECT_NE(user, std::vector<uint16_t>(16, 0));
  EXPECT_NE(user, pair_rows(font, sjis_cell_code(0x81, 0xA0)));  // □
  EXPECT_EQ(pair_rows(font, sjis_cell_code(0x81, 0x40)), std::vector<uint16_t>(16, 0)) << "ideographic space";
}

TEST(JisBitmapFont, DamagedFontFilesReadAsNoFont) {
  JisBitmapFont real;
  if (!real.load(KORVEX_JIS_FONT_PATH)) GTEST_SKIP() << "the xfonts-shinonome package is not installed";
  JisBitmapFont font;
  EXPECT_FALSE(font.load("/nonexistent/font.pcf.gz"));
  EXPECT_FALSE(font.parse({}));
  // The PCF signature followed by a little-endian table count of 0x7FFFFFFF with no tables behind
  // it; the count must not be believed.
  EXPECT_FALSE(font.parse(std::vector<uint8_t>{'\1', 'f', 'c', 'p', 0xFF, 0xFF, 0xFF, 0x7F}));
  // The real font cut short at several places: never a crash, never a glyph read past the end.
  std::vector<uint8_t> bytes;
  {
    gzFile f = gzopen(KORVEX_JIS_FONT_PATH, "rb");
    ASSERT_NE(f, nullptr);
    uint8_t buffer[65536];
    for (int n; (n = gzread(f, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    gzclose(f);
  }
  // Leaves a complete font in the object, so the loop also shows that a refused parse does not go
  // on serving the earlier glyphs.
  ASSERT_TRUE(font.parse(bytes));
  uint16_t rows[16];
  for (std::size_t cut : {std::size_t{12}, std::size_t{200}, bytes.size() / 2, bytes.size() - 1}) {
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    const bool read = font.parse(part);
    // Cuts at 12 and 200 bytes must be refused. The longer pieces may be accepted or refused, but
    // the glyph has to be available exactly when parse accepted the data.
    if (cut <= 200) {
      EXPECT_FALSE(read) << "cut at " << cut;
    }
    EXPECT_EQ(font.glyph(0x3441, rows), read) << "cut at " << cut;
  }
  EXPECT_FALSE(font.glyph(0x2020, rows)) << "outside the rows and cells";
}

TEST(Compositor, MissingFontLeavesTextOutButStillComposes) {
  GlyphFont font("/nonexistent/font.hex");
  Machine m;
  m.text.set(0, 'A', 0xE1);
  RgbImage img;
  compose_screen(m, font, &img);
  // Pixel (3, 4) is lit in the "A" of unifont, so black here means that no glyph was drawn.
  EXPECT_EQ(img.at(3, 4), (Rgb8{0, 0, 0}));
}

TEST(PngWriter, WritesAReadablePngAndReportsAnUnwritablePath) {
  RgbImage img;
  img.rgb.assign(640 * 400 * 3, 0x80);
  char path[] = "/tmp/korvex-png-XXXXXX";
  // mkstemp creates the file to reserve a unique name; write_png then opens it by path, so the
  // descriptor is not needed.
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
  // In a PNG the width and height follow the 8-byte signature and the 8 bytes of length and
  // "IHDR", high byte first: 0, 0, 2, 128 is 2 * 256 + 128 = 640.
  EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], 640);
  EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], 400);
  EXPECT_FALSE(write_png("/nonexistent/dir/x.png", img));
}

TEST(PictureUpdater, KeepsThePictureEqualToAWholeCompositionAndComposesOnlyWhatChanged) {
  GlyphFont font;
  Machine m;
  m.graphics.shown = true;
  m.text.set(TextVram::index(1, 1), 'A', 0xE1);
  PictureUpdater updater;
  RgbImage picture;
  std::vector<PixelRect> changed;
  // The rectangle bounds are inclusive, which is why 1 is added to each difference.
  updater.update(m, font, &picture, &changed);
  ASSERT_EQ(changed.size(), 1u);  // the first update: everything
  EXPECT_EQ(changed[0].x2 - changed[0].x1 + 1, 640);

  struct Step {
    const char* what;
    void (*change)(Machine&);
    bool whole;  // composes the whole picture
  };
  // The steps build on one another, as machine, updater and picture are kept throughout. The
  // palette step changes entry 5, which the earlier graphics pixel uses, so a picture not composed
  // anew would differ.
  const Step steps[] = {
      {"nothing", [](Machine&) {}, false},
      {"one text cell", [](Machine& mm) { mm.text.set(TextVram::index(30, 10), 'B', 0x41); }, false},
      {"a kanji pair",
       [](Machine& mm) {
         mm.text.set(TextVram::index(40, 12), 0x4114, 0xE1);
         mm.text.set(TextVram::index(41, 12), 0xC114, 0xE1);
       },
       false},
      {"a graphics pixel", [](Machine& mm) { mm.graphics.set(333, 222, 5); }, false},
      {"a text cell and a pixel far apart",
       [](Machine& mm) {
         mm.text.set(TextVram::index(80, 25), 'Z', 0x21);
         mm.graphics.set(1, 1, 3);
       },
       false},
      {"the palette",
       [](Machine& mm) {
         mm.graphics.palette[5] = Rgb4{15, 0, 0};
       },
       true},
      {"the graphics display off", [](Machine& mm) { mm.graphics.shown = false; }, true},
  };
  for (const Step& s : steps) {
    s.change(m);
    // The list must be replaced on each call: rectangles left from the first update would already
    // break the area limit of the "nothing" step.
    updater.update(m, font, &picture, &changed);
    RgbImage whole;
    compose_screen(m, font, &whole);
    // Compared inside EXPECT_TRUE so that a failure does not print the pixel bytes. Both pictures
    // use the same font object, so no font check is needed here.
    EXPECT_TRUE(picture.rgb == whole.rgb) << s.what;
    std::size_t area = 0;
    // Areas are summed without regard to overlap, so a full redraw must cover its 256000 pixels
    // exactly once, while a small change may take up to 512.
    for (const PixelRect& r : changed) area += static_cast<std::size_t>(r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1);
    if (s.whole)
      EXPECT_EQ(area, 640u * 400u) << s.what;
    else
      EXPECT_LE(area, 2u * 16u * 16u) << s.what;  // at most two cell pairs' worth
  }
}
