// One line of the drive information window, the DOS free-space record of a host disk, the
// drive change and the critical-error convention.
#include "features/drive_info/drive_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "screen/console_ops.h"
#include "screen/drawing.h"
#include "screen/panels.h"
#include "support/shell_test_support.h"

namespace {

struct DriveInfoTest : ::testing::Test, ShellFixture {
  void SetUp() override {
    ctx.process.drive_count = 3;
    open_window(ctx, 14, 4, 78, 11);
  }
};

TEST_F(DriveInfoTest, DiskWithAQuarterFreeShowsGroupedSizesAndABarThreeQuartersFull) {
  DriveSpace space;
  space.sectors_per_cluster = 4;
  space.bytes_per_sector = 512;
  space.total_clusters = 40000;      // 81,920,000 bytes
  space.available_clusters = 10000;  // 20,480,000 bytes
  draw_drive_line(ctx, 3, 2, -1, space);
  EXPECT_EQ(cells(16, 9, 7), "## SCSI");  // the letter's two cells, then the kind
  // Three size fields of 12 columns plus 4 and 6 for the cluster and sector sizes make 46 cells.
  // The used size is derived: 30,000 clusters of 2,048 bytes are 61,440,000.
  EXPECT_EQ(cells(29, 9, 46), "  81,920,000  61,440,000  20,480,000   4   512");
  const int y = 16 * 3 + 89;  // the middle of the bar of line 3
  EXPECT_EQ(read_pixel(ctx, 184, y), 11);
  EXPECT_EQ(read_pixel(ctx, 211, y), 11);
  EXPECT_NE(read_pixel(ctx, 212, y), 11);
  EXPECT_EQ(read_pixel(ctx, 222, y), 11);
}

TEST_F(DriveInfoTest, WriteProtectedEmptyAndUnformattedDrives) {
  DriveSpace space;
  space.sectors_per_cluster = 1;
  space.bytes_per_sector = 512;
  space.total_clusters = 2400;
  space.available_clusters = 2400;
  draw_drive_line(ctx, 1, 3, 1, space);
  EXPECT_EQ(cells(19, 7, 4), "2HD_");
  EXPECT_EQ(cells(29, 7, 12), "   1,228,800");

  // The record still holds the sizes of the line before, so the 2 in the fourth argument alone
  // must suppress both the figures and the bar.
  draw_drive_line(ctx, 2, 3, 2, space);
  EXPECT_EQ(cells(46, 8, 5), "empty");
  EXPECT_EQ(cells(29, 8, 12), std::string(12, ' '));
  EXPECT_NE(read_pixel(ctx, 184, 16 * 2 + 89), 11);  // no bar

  draw_drive_line(ctx, 3, 0, -1, DriveSpace{});
  EXPECT_EQ(cells(19, 9, 3), "etc");
  EXPECT_EQ(cells(44, 9, 8), "unformat");
}

TEST(DriveSpaceRecord, HostDisksBecomeSixteenBitClusterCounts) {
  struct Case {
    uint64_t free_bytes, total_bytes;
    int per_cluster, total, available;
  };
  // Sectors per cluster grow until the count fits 16 bits: 100 MiB is 204,800 sectors, too many at
  // 2 per cluster (102,400) but not at 4 (51,200). At 64 the total is capped, and the free count
  // must shrink in proportion, 65535 / 4 = 16383; capped by itself it would also read 65535.
  const Case cases[] = {
      {1u << 20, 10u << 20, 1, 20480, 2048},
      {50u << 20, 100u << 20, 4, 51200, 25600},
      {1ull << 40, 1ull << 40, 64, 65535, 65535},  // beyond what DOS can describe: the largest disk
      {1ull << 38, 1ull << 40, 64, 65535, 16383},  // ...a quarter free still shows a quarter free
      {0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    const DriveSpace d = drive_space_record(c.free_bytes, c.total_bytes);
    EXPECT_EQ(d.bytes_per_sector, 512);
    EXPECT_EQ(d.sectors_per_cluster, c.per_cluster) << c.total_bytes;
    EXPECT_EQ(d.total_clusters, c.total) << c.total_bytes;
    EXPECT_EQ(d.available_clusters, c.available) << c.total_bytes;
  }
}

TEST(DriveSizeText, EverySizeFitsItsColumnInTheLargestUnitItNeeds) {
  struct Case {
    uint64_t bytes;
    const char* shown;
  };
  const Case cases[] = {
      {0, "0"},
      {1228800, "1,228,800"},
      {999999999, "999,999,999"},              // the largest that fits as bytes
      {1000000000, "976,562K"},                // one more digit: kilobytes
      {2147450880, "2,097,120K"},              // the largest disk of 16-bit cluster counts
      {9999999ull * 1024, "9,999,999K"},       // the largest count a unit keeps
      {10000000ull * 1024, "9,765M"},
      {2000398934016ull, "1,907,729M"},        // a 2 TB disk
      {16ull << 40, "16,384G"},
      {UINT64_MAX, "16,383P"},
  };
  for (const Case& c : cases) {
    char shown[16];
    drive_size_text(c.bytes, shown);
    EXPECT_STREQ(shown, c.shown) << c.bytes;
    EXPECT_LE(std::strlen(shown), 11u) << c.bytes;
  }
}

TEST_F(DriveInfoTest, TwoTerabyteDiskShowsItsRealSizesInSeparateColumns) {
  // 2 TB with a quarter free: the counts are cut at 65535 clusters, the window shows the disk.
  const DriveSpace space = drive_space_record(500000000000ull, 2000000000000ull);
  draw_drive_line(ctx, 1, 2, -1, space);
  EXPECT_EQ(cells(29, 7, 46), "  1,907,348M  1,430,511M    476,837M  64   512");
  const int y = 16 * 1 + 89;  // three quarters of the bar's 34 dots are filled
  EXPECT_EQ(read_pixel(ctx, 211, y), 11);
  EXPECT_NE(read_pixel(ctx, 213, y), 11);
}

TEST(DriveChange, LetterFromTheMacroOrTheKeyboard) {
  struct Case {
    int letter;
    const char* typed;
    int expected;
  };
  // With two drives, C and z are out of range and leave drive 0 shown, as ESC does. Letter 0 means
  // that the key is read from the host.
  const Case cases[] = {{'B', "", 1}, {'C', "", 0}, {0, "b", 1}, {0, "\x1b", 0}, {0, "z", 0}};
  for (const Case& c : cases) {
    ShellFixture f;
    f.ctx.process.drive_count = 2;
    f.host.type(c.typed);
    change_drive(f.ctx, c.letter);
    EXPECT_EQ(f.ctx.model.view.drive_shown, c.expected) << c.letter << " " << c.typed;
    EXPECT_TRUE(f.host.keys.empty());
  }
}

TEST(CriticalError, DiskErrorsFailQuietlyOtherDevicesAreNamed) {
  ShellFixture f;
  set_window(f.ctx, 1, 1, 80, 25);
  // Bit 15 of the third argument decides, as in the DOS critical-error interrupt: clear for a disk
  // error, set for another device.
  EXPECT_EQ(critical_error_handler(f.ctx, 2, 0x0001, 0, 0), 0);
  EXPECT_EQ(f.cells(1, 1, 6), "      ");
  EXPECT_EQ(critical_error_handler(f.ctx, 2, 0x8000, 0, 0), -1);
  EXPECT_EQ(f.cells(1, 1, 13), "device errors");
}

}  // namespace
