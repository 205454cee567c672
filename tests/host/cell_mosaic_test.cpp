/*
 * Checks how a cell of 8 by 16 palette pixels is reduced to what a text terminal can show: a
 * blank, two colours split into quarters, or two colours as braille dots. Cells are drawn as rows
 * of hex digits, which classify turns into the pixel array that classify_cell takes, and describe
 * makes a wrong result readable. A second table makes the same call for its optional output, the
 * main colour, and the last test ties pattern bits to the characters that show them.
 */
#include "host/terminal/cell_mosaic.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A cell drawn as 16 rows of 8 palette digits (hex).
struct Picture {
  // Needs 16 strings of at least 8 characters: the loops read by fixed bounds, and a row left out
  // would be a null pointer.
  const char* rows[16];
};

CellMosaic classify(const Picture& p) {
  uint8_t px[kCellPixelWidth * kCellPixelHeight];
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      const char c = p.rows[y][x];
      // Letters must be lowercase: 'e' gives 'e' - 'a' + 10 = 14, while a capital would come out
      // below zero before the cast.
      px[y * 8 + x] = static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
  return classify_cell(px);
}

std::string describe(const CellMosaic& m) {
  const char* kind = m.kind == MosaicKind::blank       ? "blank"
                     : m.kind == MosaicKind::quadrants ? "quadrants"
                                                       : "braille";
  return std::string(kind) + " fg " + std::to_string(m.fg) + " bg " + std::to_string(m.bg) + " pattern " +
         std::to_string(m.pattern);
}

}  // namespace

// A braille dot stands for 4 by 4 pixels. The thin rule in pixel row 10 falls in dot row 10 / 4 =
// 2, whose dots are 0x04 on the left and 0x20 on the right; the tick in row 14 at columns 5 and 6
// falls in the last dot row, right side, 0x80.
TEST(CellMosaic, EachCellGetsTheLookItsPixelsAskFor) {
  struct Case {
    const char* what;
    Picture picture;
    // Given as kind, fg, bg, pattern. In these cases bg is the colour with the most pixels, the
    // lower index on a tie, and the pattern marks the parts drawn in fg. In the shadow case colour
    // 0 fills 5 of the upper 8 rows and colour 7 fills 4 of the lower 8, so the cell is 0 over 7
    // with pattern 3.
    CellMosaic want;
  } cases[] = {
      {"one colour is a blank",
       {{"11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111",
         "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111"}},
       {MosaicKind::blank, 0, 1, 0}},
      {"stray pixels apart do not count",
       {{"11111111", "11111111", "11121111", "11111111", "11111111", "11111111", "11111111", "11111111",
         "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111311", "11111111"}},
       {MosaicKind::blank, 0, 1, 0}},
      {"upper and lower halves",
       {{"22222222", "22222222", "22222222", "22222222", "22222222", "22222222", "22222222", "22222222",
         "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111"}},
       {MosaicKind::quadrants, 2, 1, 3}},
      {"a shadow of five rows over a box edge is still an upper half",
       {{"00000000", "00000000", "00000000", "00000000", "00000000", "77777777", "77777777", "77777777",
         "77777777", "77777777", "77777777", "77777777", "00000000", "66666666", "66666666", "66666666"}},
       {MosaicKind::quadrants, 0, 7, 3}},
      {"an edge at three eighths with its frame line is a right half",
       {{"77706666", "77706666", "77706666", "77706666", "77706666", "77706666", "77706666", "77706666",
         "77706666", "77706666", "77706666", "77706666", "77706666", "77706666", "77706666", "77706666"}},
       {MosaicKind::quadrants, 7, 6, 5}},
      {"the corner of a box is a quadrant",
       {{"77777777", "77777777", "77777777", "77777777", "77777777", "77777777", "77777777", "77777777",
         "77776666", "77776666", "77776666", "77776666", "77776666", "77776666", "77776666", "77776666"}},
       {MosaicKind::quadrants, 6, 7, 8}},
      {"a thin rule is a row of dots",
       {{"11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111",
         "11111111", "11111111", "33333333", "11111111", "11111111", "11111111", "11111111", "11111111"}},
       {MosaicKind::braille, 3, 1, 0x04 | 0x20}},
      {"a one-pixel hand across the cell is a diagonal of dots",
       {{"e1111111", "1e111111", "11e11111", "111e1111", "1111e111", "11111e11", "111111e1", "1111111e",
         "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111"}},
       {MosaicKind::braille, 14, 1, 0x01 | 0x10}},
      {"a tick of two pixels is a dot",
       {{"11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111",
         "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111ee1", "11111111"}},
       {MosaicKind::braille, 14, 1, 0x80}},
  };
  for (const Case& c : cases) {
    const CellMosaic got = classify(c.picture);
    EXPECT_EQ(got, c.want) << c.what << ": " << describe(got);
  }
}

TEST(CellMosaic, TheMainColourIsTheMostCommonOneAndTheLowestOfATie) {
  // The main colour is what a glyph cell shows under its letter.
  struct Case {
    const char* what;
    Picture picture;
    // In the second picture colour 10 has 12 * 8 + 2 = 98 pixels, against 16 of colour 2 and 14 of
    // colour 0.
    uint8_t want;
  } cases[] = {
      {"one colour",
       {{"55555555", "55555555", "55555555", "55555555", "55555555", "55555555", "55555555", "55555555",
         "55555555", "55555555", "55555555", "55555555", "55555555", "55555555", "55555555", "55555555"}},
       5},
      {"the most pixels, wherever they are",
       {{"a0000000", "a0000000", "aaaaaaaa", "aaaaaaaa", "aaaaaaaa", "aaaaaaaa", "aaaaaaaa", "aaaaaaaa",
         "aaaaaaaa", "aaaaaaaa", "aaaaaaaa", "aaaaaaaa", "aaaaaaaa", "aaaaaaaa", "22222222", "22222222"}},
       10},
      {"halves of two colours: the lower index",
       {{"99999999", "99999999", "99999999", "99999999", "99999999", "99999999", "99999999", "99999999",
         "33333333", "33333333", "33333333", "33333333", "33333333", "33333333", "33333333", "33333333"}},
       3},
  };
  for (const Case& c : cases) {
    uint8_t px[kCellPixelWidth * kCellPixelHeight];
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        const char ch = c.picture.rows[y][x];
        px[y * 8 + x] = static_cast<uint8_t>(ch <= '9' ? ch - '0' : ch - 'a' + 10);
      }
    // No hex digit can give 99, so an output that was never written fails the comparison.
    uint8_t main_colour = 99;
    classify_cell(px, &main_colour);
    EXPECT_EQ(main_colour, c.want) << c.what;
  }
}

TEST(CellMosaic, QuadrantCharactersCoverTheirQuarters) {
  // The bits are 1 upper left, 2 upper right, 4 lower left and 8 lower right, so 10 = 2 + 8 is the
  // right half and 14 = 2 + 4 + 8 leaves only the upper left open.
  EXPECT_EQ(quadrant_char(0), U' ');
  EXPECT_EQ(quadrant_char(1), U'▘');
  EXPECT_EQ(quadrant_char(3), U'▀');
  EXPECT_EQ(quadrant_char(10), U'▐');
  EXPECT_EQ(quadrant_char(12), U'▄');
  EXPECT_EQ(quadrant_char(14), U'▟');
  EXPECT_EQ(quadrant_char(15), U'█');
  EXPECT_EQ(braille_char(0xFF), U'⣿');
}
