#pragma once
// A fresh directory under /tmp for one test, removed with all it holds at the end.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

struct TempDir {
  std::filesystem::path path;

  explicit TempDir(const std::string& prefix = "korvex-test-") {
    std::string templ = "/tmp/" + prefix + "XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();  // a test must never fall back to the current directory
    }
    path = templ;
  }
  ~TempDir() {
    std::error_code ec;
    // Tests may leave the directory read-only.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path operator/(const std::string& name) const { return path / name; }
  // Copies a directory's contents (a fixture, the demo data) into this one.
  void copy_from(const std::filesystem::path& from) const {
    std::filesystem::copy(from, path, std::filesystem::copy_options::recursive);
  }
};
