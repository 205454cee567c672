/*
 * Checks how a cell of 8 by 16 palette pixels is reduced to one terminal character in two colours,
 * and which colour counts as its main one. Each picture is written as rows of hex digits, turned
 * into a pixel array and given to classify_cell. The look test passes the distances between the
 * palette's colours, the main colour test leaves them out. The last test covers the step from a
 * pattern number to the character drawn.
 */
#include "host/terminal/cell_mosaic.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A cell drawn as 16 rows of 8 palette digits (hex).
struct Picture {
  // Each row needs eight digits, with letters in lower case: the loops below take characters 0 to
  // 7 of all 16 rows without checking the length. A row left out of a case would be a null
  // pointer.
  const char* rows[16];
};

// Black, blue, red, magenta, green, the grey of a screen, yellow, white: the classifier weighs
// how far off a wrong pixel looks with them.
constexpr uint32_t kPalette[16] = {0x000000, 0x116677, 0xFF0000, 0xFF00FF, 0x00FF00, 0x667777, 0xFFFF00,
                                   0xFFFFFF, 0x777777, 0x0000FF, 0xFF7700, 0x00FFFF, 0x770000,
                                   0x007700, 0x000077, 0xCCCCCC};

CellMosaic classify(const Picture& p) {
  uint8_t px[kCellPixelWidth * kCellPixelHeight];
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      const char c = p.rows[y][x];
      // '7' gives 7 and 'e' gives 101 - 97 + 10 = 14. Pixels lie row by row from the top left, so
      // row 14, column 5 is px[117].
      px[y * 8 + x] = static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
  const ColourDistances distances = colour_distances(kPalette);
  return classify_cell(px, nullptr, &distances);
}

// The pattern comes out in decimal, so the dots 0x01 | 0x10 read as 17 in a failure message.
std::string describe(const CellMosaic& m) {
  const char* kind = m.kind == MosaicKind::blank       ? "blank"
                     : m.kind == MosaicKind::split     ? "split"
                     : m.kind == MosaicKind::line      ? "line"
                     : m.kind == MosaicKind::quadrants ? "quadrants"
                                                       : "braille";
  return std::string(kind) + " fg " + std::to_string(m.fg) + " bg " + std::to_string(m.bg) + " pattern " +
         std::to_string(m.pattern);
}

}  // namespace

// Single pixels of colours 2 and 3 lying apart vanish into colour 1, but two neighbours of one
// colour become a dot. Where three colours meet, only two can stay: with a line of 0 between 7 and
// 6, the line is kept and the wider side, four columns of 6 against three of 7, becomes the
// background.
TEST(CellMosaic, EachCellGetsTheLookItsPixelsAskFor) {
  struct Case {
    const char* what;
    Picture picture;
    // In the order kind, fg, bg, pattern. A split counts the eighths of fg from the top, two pixel
    // rows each, or with kSplitColumns the columns from the left: five black rows come to 2
    // eighths, and a shadow ending after eleven rows to 5. Braille uses Unicode's dot bits, each
    // dot standing for 4 by 4 pixels: the diagonal crosses the top left square, 0x01, and the
    // right one in the second row of dots, 0x10.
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
       {MosaicKind::split, 2, 1, 4}},
      {"a shadow of five rows over a box edge keeps the shadow's height",
       {{"00000000", "00000000", "00000000", "00000000", "00000000", "77777777", "77777777", "77777777",
         "77777777", "77777777", "77777777", "77777777", "00000000", "66666666", "66666666", "66666666"}},
       {MosaicKind::split, 0, 7, 2}},
      {"a frame line near the middle between two colours keeps the line, a box-drawing line",
       {{"77706666", "77706666", "77706666", "77706666", "77706666", "77706666", "77706666", "77706666",
         "77706666", "77706666", "77706666", "77706666", "77706666", "77706666", "77706666", "77706666"}},
       {MosaicKind::line, 0, 6, kLineDown}},
      {"a frame line two rows above the cell's bottom, the box below it: the lower eighth",
       {{"55555555", "55555555", "55555555", "55555555", "55555555", "55555555", "55555555", "55555555",
         "55555555", "55555555", "55555555", "55555555", "55555555", "55555555", "00000000", "11111111"}},
       {MosaicKind::split, 5, 0, 7}},
      {"a frame line in the first row: the upper eighth",
       {{"11111111", "00000000", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111",
         "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111"}},
       {MosaicKind::split, 0, 1, 1}},
      {"a frame line in the last column: the right eighth",
       {{"55555550", "55555550", "55555550", "55555550", "55555550", "55555550", "55555550", "55555550",
         "55555550", "55555550", "55555550", "55555550", "55555550", "55555550", "55555550", "55555550"}},
       {MosaicKind::split, 5, 0, kSplitColumns | 7}},
      {"a box's right frame line with its shadow beside it: the box and the black meet at the line",
       {{"11111055", "11111055", "11111055", "11111000", "11111000", "11111000", "11111000", "11111000",
         "11111000", "11111000", "11111000", "11111000", "11111000", "11111000", "11111000", "11111000"}},
       {MosaicKind::split, 1, 0, kSplitColumns | 5}},
      {"the bottom of a box, its frame line and shadow over the screen: the shadow's lower edge",
       {{"11111111", "11111111", "11111111", "11111111", "00000000", "00000000", "00000000", "00000000",
         "00000000", "00000000", "00000000", "55555555", "55555555", "55555555", "55555555", "55555555"}},
       {MosaicKind::split, 0, 5, 5}},
      {"a frame's corner runs on into its neighbours: the block of its line, no dots",
       {{"55555555", "55555555", "55555555", "55555555", "55555555", "55555555", "55555555", "55555555",
         "55555555", "55555555", "55555555", "55555555", "55555555", "55555555", "55500000", "55501111"}},
       {MosaicKind::split, 5, 0, 7}},
      {"the corner of a box is a quadrant",
       {{"77777777", "77777777", "77777777", "77777777", "77777777", "77777777", "77777777", "77777777",
         "77776666", "77776666", "77776666", "77776666", "77776666", "77776666", "77776666", "77776666"}},
       {MosaicKind::quadrants, 6, 7, 8}},
      {"a thin rule through the middle is a box-drawing line",
       {{"11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111",
         "11111111", "11111111", "33333333", "11111111", "11111111", "11111111", "11111111", "11111111"}},
       {MosaicKind::line, 3, 1, kLineAcross}},
      {"a thin upright rule through the middle is a box-drawing line",
       {{"11131111", "11131111", "11131111", "11131111", "11131111", "11131111", "11131111", "11131111",
         "11131111", "11131111", "11131111", "11131111", "11131111", "11131111", "11131111", "11131111"}},
       {MosaicKind::line, 3, 1, kLineDown}},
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
    // In the second picture colour 10 has 2 + 12 * 8 = 98 pixels against 14 of colour 0 and 16 of
    // colour 2, so it wins although both have lower indexes. In the third, 9 and 3 have 64 each,
    // and 3 wins although 9 comes first from the top.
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
    // 99 is no palette index, so a call that leaves the variable alone cannot pass by luck.
    uint8_t main_colour = 99;
    classify_cell(px, &main_colour);
    EXPECT_EQ(main_colour, c.want) << c.what;
  }
}

// The number is a sum of quarters: 1 upper left, 2 upper right, 4 lower left, 8 lower right. So 10
// = 2 + 8 is the right half, and 14 = 2 + 4 + 8 is all but the upper left.
TEST(CellMosaic, QuadrantCharactersCoverTheirQuarters) {
  EXPECT_EQ(quadrant_char(0), U' ');
  EXPECT_EQ(quadrant_char(1), U'▘');
  EXPECT_EQ(quadrant_char(3), U'▀');
  EXPECT_EQ(quadrant_char(10), U'▐');
  EXPECT_EQ(quadrant_char(12), U'▄');
  EXPECT_EQ(quadrant_char(14), U'▟');
  EXPECT_EQ(quadrant_char(15), U'█');
  // Unicode's braille characters start at U+2800 and add the dot bits, so all eight dots give
  // U+28FF.
  EXPECT_EQ(braille_char(0xFF), U'⣿');
}
