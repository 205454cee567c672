// DOS paths mapped to host paths: each component exact first, then ignoring letter case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/posix/dos.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(DosPaths, EachComponentIsFoundExactlyFirstThenIgnoringLetterCase) {
  TempDir d;
  const fs::path root = d / "drive";
  write_file(root / "Data" / "KV_DATA.DAT", "x\n");
  write_file(root / "Data" / "memo.txt", "x\n");
  // Two names that differ only in case need a case-sensitive file system under the temporary
  // directory.
  write_file(root / "Both" / "foo", "lower\n");
  write_file(root / "Both" / "FOO", "upper\n");
  // The target is relative to the link's own directory, so it leads to root/Data. Expected paths
  // through it still say "link".
  fs::create_symlink("Data", root / "link");
  DosDrives dos;
  // The second field is the drive's current directory: "KV_DATA.DAT" and "A:" start there, while a
  // leading backslash starts at the root.
  dos.drives = {{root.string(), "Data"}};

  const struct {
    const char* dos_path;
    const char* host_path;  // below the drive's root; "-" for none at all
  } cases[] = {
      {"A:\\Data\\KV_DATA.DAT", "Data/KV_DATA.DAT"},
      {"A:\\DATA\\kv_data.dat", "Data/KV_DATA.DAT"},
      {"A:/Data/KV_DATA.DAT", "Data/KV_DATA.DAT"},
      {"KV_DATA.DAT", "Data/KV_DATA.DAT"},
      {"\\data\\MEMO.TXT", "Data/memo.txt"},
      {"A:\\Data\\MEMO.TXT", "Data/memo.txt"},
      {"A:", "Data"},
      {"A:\\Data\\KV_SCHED.OLD", "Data/KV_SCHED.OLD"},
      {"A:\\data\\KV_SCHED.OLD", "Data/KV_SCHED.OLD"},
      {"A:\\Nowhere\\Deeper\\X.DAT", "Nowhere/Deeper/X.DAT"},
      {"A:\\nowhere\\data\\memo.txt", "nowhere/data/memo.txt"},
      {"A:\\Both\\foo", "Both/foo"},
      {"A:\\BOTH\\FOO", "Both/FOO"},
      {"A:\\..\\..\\Data\\.\\KV_DATA.DAT", "Data/KV_DATA.DAT"},
      {"A:\\Data\\..\\data\\\\memo.TXT", "Data/memo.txt"},
      {"A:\\LINK\\kv_data.dat", "link/KV_DATA.DAT"},
      {"A:\\link\\Missing.DAT", "link/Missing.DAT"},
      {"B:\\Data", "-"},
  };
  // Components that exist take the host's spelling and missing ones stay as typed:
  // "A:\data\KV_SCHED.OLD" gives Data/KV_SCHED.OLD. Below a missing directory nothing is matched
  // any more, so "nowhere\data" keeps its small d.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dos_path);
    const std::string expected = std::string(c.host_path) == "-" ? "" : (root / c.host_path).string();
    EXPECT_EQ(dos_to_host_path(dos, c.dos_path), expected);
  }
  // Kept out of the table because root / "" would end in a slash, which the result must not have.
  EXPECT_EQ(dos_to_host_path(dos, "A:\\"), root.string());
}
