#pragma once
// Comparing an output with a checked-in expected file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"

// Where the actual outputs of failed comparisons go: under the build directory, never into the
// checked-in fixtures.
inline std::filesystem::path golden_actual_directory() {
  return std::filesystem::path(KORVEX_BUILD_DIR) / "golden";
}

// A missing or different expected file fails the test and leaves the actual output in
// golden_actual_directory() / actual_name for a person to look at; a match removes an old one.
inline void expect_matches_golden(const std::filesystem::path& expected, const std::string& actual_name,
                                  const std::string& actual, const std::string& what) {
  const std::filesystem::path actual_file = golden_actual_directory() / actual_name;
  if (!std::filesystem::exists(expected) || read_file(expected) != actual) {
    write_file(actual_file, actual);
    ADD_FAILURE() << what << " differs from " << expected << "; see " << actual_file;
    return;
  }
  std::filesystem::remove(actual_file);
}
