// The host's time zone for the calendar files: TZ first, then the zone /etc/localtime links to,
// and /etc/timezone only where the link tells none (Debian's file can be stale after the link
// was changed).
#include "host/posix/time_zone.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(TimeZone, TzThenTheLinkOfLocaltimeThenTheTimezoneFile) {
  TempDir temp{"korvex-zone-"};
  const fs::path link = temp.path / "localtime", copy = temp.path / "localtime-copy", file = temp.path / "timezone";
  fs::create_symlink("/usr/share/zoneinfo/Asia/Tokyo", link);
  write_file(copy, "TZif2 a copy of a zone file, no link\n");
  write_file(file, "Europe/Berlin\n");
  const std::string none = (temp.path / "missing").string();
  const struct {
    const char* tz;
    std::string localtime, timezone, zone;
  } cases[] = {
      {nullptr, link.string(), file.string(), "Asia/Tokyo"},  // the stale file does not win
      {"", link.string(), file.string(), "Asia/Tokyo"},
      {"America/New_York", link.string(), file.string(), "America/New_York"},
      {":Pacific/Auckland", link.string(), file.string(), "Pacific/Auckland"},
      {"/usr/share/zoneinfo/right/Europe/Paris", link.string(), file.string(), "Europe/Paris"},
      {nullptr, copy.string(), file.string(), "Europe/Berlin"},  // a copied file names no zone
      {nullptr, none, file.string(), "Europe/Berlin"},
      {nullptr, none, none, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tz ? c.tz : "(TZ unset)") + " " + c.localtime);
    EXPECT_EQ(time_zone_name(c.tz, c.localtime, c.timezone), c.zone);
  }
  fs::remove(link);
  fs::create_symlink("../usr/share/zoneinfo/posix/Asia/Kolkata", link);
  EXPECT_EQ(time_zone_name(nullptr, link.string(), file.string()), "Asia/Kolkata");
}

}  // namespace
