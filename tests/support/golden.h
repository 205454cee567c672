#pragma once
// Comparing an output with a checked-in expected file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"

// Where the actual outputs of failed comparisons go: under the build directory, never into the
// checked-in fixtures.
inline std::filesystem::path golden_actual_directory() {
  return std::filesystem::path(KORVEX_BUILD_DIR) / "golden";
}

// Whether this run rewrites the expected files: KORVEX_UPDATE_GOLDEN=1 in the environment
// (after a change of screen that is meant; the diff of the fixtures then shows what changed).
inline bool updating_golden_files() {
  const char* update = std::getenv("KORVEX_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

// A missing or different expected file fails the test and leaves the actual output in
// golden_actual_directory() / actual_name for a person to look at; a match removes an old one.
// With updating_golden_files() the expected file is written instead, and the test says so.
inline void expect_matches_golden(const std::filesystem::path& expected, const std::string& actual_name,
                                  const std::string& actual, const std::string& what) {
  const std::filesystem::path actual_file = golden_actual_directory() / actual_name;
  const bool differs = !std::filesystem::exists(expected) || read_file(expected) != actual;
  if (differs && updating_golden_files()) {
    write_file(expected, actual);
    std::filesystem::remove(actual_file);
    std::printf("updated %s\n", expected.string().c_str());
    return;
  }
  if (differs) {
    write_file(actual_file, actual);
    ADD_FAILURE() << what << " differs from " << expected << "; see " << actual_file;
    return;
  }
  std::filesystem::remove(actual_file);
}
