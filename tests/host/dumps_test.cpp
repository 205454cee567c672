#include "host/pixel/dumps.h"

#include <gtest/gtest.h>

#include "platform/machine.h"

TEST(TextDump, FullWidthCountsTwoAndHalfWidthGlyphsOne) {
  TextVram t;
  t.set(0, 0x2204, 0xE1);  // あ
  t.set(1, 0xA204, 0xE1);
  t.set(2, 0x4109, 0xE1);  // the machine's half-width "A" and its spare cell
  t.set(3, 0xC109, 0xE1);
  t.set(4, 0x00B1, 0xE1);   // ｱ
  t.set(6, 0xA204, 0xE1);   // a right half without its left
  t.set(8, 0x2204, 0xE1);   // a left half without its right
  t.set(79, 0x2204, 0xE1);  // a left half in the last column
  const std::string dump = text_dump(t);
  const std::string first = dump.substr(0, dump.find('\n'));
  EXPECT_EQ(first.substr(0, 16), "あA ｱ        ") << first;
  EXPECT_EQ(first.back(), ' ');
  // Every line holds 80 cells.
  std::size_t lines = 0, pos = 0;
  while ((pos = dump.find('\n', pos)) != std::string::npos) ++lines, ++pos;
  EXPECT_EQ(lines, 25u);
  EXPECT_EQ(dump.size(), first.size() + 1 + 24 * 81);
}

TEST(CellsDump, HexCodesAndAttributes) {
  TextVram t;
  t.set(1, 0xA204, 0x45);
  const std::string dump = cells_dump(t);
  EXPECT_EQ(dump.substr(0, 16), "0020:E1 A204:45 ");
  EXPECT_EQ(dump.size(), 25u * (80 * 8));
  EXPECT_EQ(dump[80 * 8 - 1], '\n');
}

// A dump that cannot be written names the file and the reason, the picture as the texts.
TEST(WriteDumps, EachFailedFileSaysWhy) {
  Machine machine;
  const std::string dir = "/nonexistent-korvex-dump-dir/";
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(write_dumps(machine, DumpPaths{dir + "s.txt", dir + "s.cells", dir + "s.png"}));
  const std::string err = ::testing::internal::GetCapturedStderr();
  for (const char* name : {"s.txt", "s.cells", "s.png"}) {
    const std::string line = "korvex: cannot write " + dir + name + ": No such file or directory\n";
    EXPECT_NE(err.find(line), std::string::npos) << err;
  }
}
