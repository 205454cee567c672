#pragma once
// Comparing an output with a checked-in expected file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"

// A missing or different expected file fails the test and leaves the actual output in
// actual_file beside it for a person to look at; a match removes an old actual_file.
inline void expect_matches_golden(const std::filesystem::path& expected,
                                  const std::filesystem::path& actual_file, const std::string& actual,
                                  const std::string& what) {
  if (!std::filesystem::exists(expected) || read_file(expected) != actual) {
    write_file(actual_file, actual);
    ADD_FAILURE() << what << " differs from " << expected << "; see " << actual_file;
    return;
  }
  std::filesystem::remove(actual_file);
}
