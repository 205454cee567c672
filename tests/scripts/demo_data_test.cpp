// The demo command's data directory: a copy of demo/ made once, kept from run to run, and a
// checkout that the demo never writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string output_of(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// What git says about the checkout, untracked files included.
std::string checkout_status() {
  return output_of("git -C " + shell_quoted(KORVEX_SOURCE_DIR) +
                   " status --porcelain --untracked-files=all 2>&1");
}

// Runs the demo's data script under a locale of the test's choosing (the script picks the demo
// of the locale's language): LANG as given, the other locale variables unset.
int prepare_demo_data(const fs::path& dir, const std::string& lang = "C") {
  const std::string command = "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=" + shell_quoted(lang) +
                              " bash " +
                              shell_quoted(std::string(KORVEX_SOURCE_DIR) + "/scripts/demo_data.sh") + " " +
                              shell_quoted(dir.string()) + " >/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string today_key() {
  char key[11];
  const std::time_t now = std::time(nullptr);
  std::strftime(key, sizeof key, "%Y/%m/%d", std::localtime(&now));
  return key;
}

// "チーム打ち合わせ", one of the demo's items for today, in Shift-JIS.
std::string todays_demo_item() {
  return today_key() + " 10:00 \x83`\x81[\x83\x80\x91\xc5\x82\xbf\x8d\x87\x82\xed\x82\xb9";
}

TEST(DemoCommandData, TwoRunsKeepAnItemAddedBetweenThemAndLeaveTheCheckoutAsItWas) {
  const std::string status_before = checkout_status();
  TempDir temp{"korvex_demo_"};
  const fs::path data = temp / "demo-data";
  ASSERT_EQ(prepare_demo_data(data), 0);
  ASSERT_TRUE(fs::is_regular_file(data / "KV_DATA.DAT"));

  const std::string today = today_key();
  const std::string demo_item = todays_demo_item();
  EXPECT_EQ(count_of(read_file(data / "KV_SCHED.DAT"), demo_item), 1u);

  // The menu runs on the copy; then the user adds an item of their own.
  EXPECT_EQ(HeadlessRun(data).keys("{WAIT 1}").arg("KV_DATA.DAT").run().exit_code, 3);
  const std::string own_item = today + " 12:00 my own item\n";
  write_file(data / "KV_SCHED.DAT", read_file(data / "KV_SCHED.DAT") + own_item);
  write_file(data / "KV_MEMO1.DAT", "a memo of mine\n");

  ASSERT_EQ(prepare_demo_data(data), 0);
  const std::string schedule = read_file(data / "KV_SCHED.DAT");
  EXPECT_EQ(count_of(schedule, own_item), 1u) << schedule;
  EXPECT_EQ(count_of(schedule, demo_item), 1u) << schedule;
  EXPECT_EQ(read_file(data / "KV_MEMO1.DAT"), "a memo of mine\n");
  EXPECT_EQ(checkout_status(), status_before);
}

TEST(DemoCommandData, ADemoItemTheUserDeletedComesBackAndNothingElseChanges) {
  TempDir temp{"korvex_demo_"};
  const fs::path data = temp / "demo-data";
  ASSERT_EQ(prepare_demo_data(data), 0);
  const std::string full = read_file(data / "KV_SCHED.DAT");
  ASSERT_EQ(prepare_demo_data(data), 0);
  EXPECT_EQ(read_file(data / "KV_SCHED.DAT"), full);  // nothing missing: the file is left alone
  // Without one of today's demo items, the file gets that line back in the same place.
  const std::size_t first = full.find(todays_demo_item());
  ASSERT_NE(first, std::string::npos);
  const std::size_t end = full.find('\n', first) + 1;
  write_file(data / "KV_SCHED.DAT", full.substr(0, first) + full.substr(end));
  ASSERT_EQ(prepare_demo_data(data), 0);
  EXPECT_EQ(read_file(data / "KV_SCHED.DAT"), full);
}

// Under an English locale the demo is the English one, in a directory of its own copy; its items
// for today are English too.
TEST(DemoCommandData, AnEnglishLocaleGetsTheEnglishDemo) {
  TempDir temp{"korvex_demo_"};
  const fs::path data = temp / "demo-data-en";
  ASSERT_EQ(prepare_demo_data(data, "en_US.UTF-8"), 0);
  EXPECT_EQ(read_file(data / "KV_DATA.DAT"), read_file(fs::path(KORVEX_SOURCE_DIR) / "demo-en/KV_DATA.DAT"));
  const std::string schedule = read_file(data / "KV_SCHED.DAT");
  EXPECT_EQ(count_of(schedule, today_key() + " 10:00 Team meeting (room 2)\n"), 1u) << schedule;
  EXPECT_EQ(count_of(schedule, todays_demo_item()), 0u) << schedule;

  const fs::path japanese = temp / "demo-data";
  ASSERT_EQ(prepare_demo_data(japanese, "ja_JP.UTF-8"), 0);
  EXPECT_EQ(read_file(japanese / "KV_DATA.DAT"), read_file(fs::path(KORVEX_SOURCE_DIR) / "demo/KV_DATA.DAT"));
}

}  // namespace
