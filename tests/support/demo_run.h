#pragma once
// A test fixture that runs the real program headless on a copy of the demo data directory at a
// fixed time. A run ends at the first key wait the script leaves unanswered (exit code 3); the
// final screen is in final.txt and every {DUMP name} in name.txt, beside the data files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

class DemoRun : public ::testing::Test {
 protected:
  DemoRun(const char* prefix, const char* clock) : temp_(prefix), clock_(clock) {
    temp_.copy_from(std::filesystem::path(KORVEX_SOURCE_DIR) / "demo");
  }

  // Runs the keys and returns the final screen.
  std::string run(const std::string& keys) {
    const HeadlessResult r = HeadlessRun(dir)
                                 .clock(clock_)
                                 .keys(keys)
                                 .dump_dir(".")
                                 .dump_text("final.txt")
                                 .arg("KV_DATA.DAT")
                                 .run();
    EXPECT_EQ(r.exit_code, 3);
    return r.text;
  }
  // A file of the data directory, a dump or a data file.
  std::string read(const std::string& name) { return read_file(dir / name); }

 private:
  TempDir temp_;
  std::string clock_;

 protected:
  const std::filesystem::path dir = temp_.path;
};
