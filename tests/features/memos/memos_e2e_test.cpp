// The real program, headless, on the demo data: the memo and copy-and-delete rows of the menu.
#include <cstdint>
#include <string>
#include <vector>

#include "support/demo_run.h"
#include "support/files.h"
#include "support/png_picture.h"

namespace {

struct MemoEndToEnd : DemoRun {
  MemoEndToEnd() : DemoRun("korvex_memo_", "1992-12-19 10:00:00") {}
};

TEST_F(MemoEndToEnd, WOpensTodaysDailyMemoAndASavedLineIsThereNextTime) {
  run("w{ENTER}日記 one{F5}{DUMP open}{ESC}w{DUMP again}{ESC}");
  EXPECT_NE(read("open.txt").find("Ｄaily Ｍemo"), std::string::npos) << read("open.txt");
  const std::string file = read("QD921219.DAY");
  EXPECT_EQ(file.substr(0, 9), "\x93\xfa\x8bL one\n");  // 日記 one
  EXPECT_NE(read("again.txt").find("日記 one"), std::string::npos);
  EXPECT_EQ(read("final.txt").find("Ｄaily Ｍemo"), std::string::npos);
}

TEST_F(MemoEndToEnd, TShowsTheClipboardAndEscapeLeavesTheConfigurationAlone) {
  const std::string before = read("KV_DATA.DAT");
  run("t{S-F1}-{DUMP mode}{ESC}");
  EXPECT_NE(read("mode.txt").find("データ複写・削除"), std::string::npos) << read("mode.txt");
  EXPECT_NE(read("mode.txt").find("[1] "), std::string::npos);
  EXPECT_EQ(read("KV_DATA.DAT"), before);
  EXPECT_EQ(read("final.txt").find("データ複写・削除"), std::string::npos);
}

TEST_F(MemoEndToEnd, SymbolsOfTheMemoPictureAreEachOneGlyphAcrossTheirTwoCells) {
  // ±○※│Α: characters that unifont holds only as narrow glyphs.
  write_file(dir / "QD921219.DAY", "\x81\x7d\x81\x9b\x81\xa6\x84\xa0\x83\x9f\n");
  run("w{ENTER}{DUMP memo}");
  const std::string screen = read("memo.txt");
  const std::size_t at = text_row(screen, 6).find("±○※│Α");
  ASSERT_NE(at, std::string::npos) << screen;
  RgbPicture png;
  ASSERT_TRUE(read_png(dir / "memo.png", &png));
  const int first_column = 15;  // 0-based column of "±" in row 6
  ASSERT_EQ(text_row(screen, 6).substr(0, at), std::string(first_column, ' '));
  const uint32_t background = png.at(8 * (first_column + 12), 16 * 5);  // a blank cell after the text
  for (int i = 0; i < 5; ++i) {
    const int x0 = 8 * (first_column + 2 * i), y0 = 16 * 5;
    // The lit pixels of the pair, row by row, 16 columns (bit 15 = the leftmost).
    std::vector<uint16_t> rows(16, 0);
    uint16_t columns = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (png.at(x0 + x, y0 + y) != background) rows[y] |= static_cast<uint16_t>(0x8000 >> x);
    for (uint16_t r : rows) columns |= r;
    bool halves_alike = true;
    for (uint16_t r : rows) halves_alike = halves_alike && (r >> 8) == (r & 0xFF);
    EXPECT_FALSE(halves_alike) << "character " << i << ": one narrow glyph twice";
    if (i == 3) {  // │: one vertical line in the middle of the pair, from top to bottom
      EXPECT_TRUE(columns == 0x0100 || columns == 0x0080) << std::hex << columns;
      int lit_rows = 0;
      for (uint16_t r : rows) lit_rows += r != 0;
      EXPECT_EQ(lit_rows, 16);
    } else {
      EXPECT_TRUE((columns & 0xFF00) && (columns & 0x00FF))
          << "character " << i << ": the glyph lies in one cell";
    }
  }
}

}  // namespace
