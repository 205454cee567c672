// The set-up script asks for what each use needs and nothing more, sees a package as present only
// when dpkg says "install ok installed", and asks for the fuzzer's runtime of the clang that is
// installed. dpkg-query, apt-get and clang are stand-ins on PATH that log what they were asked.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct SetupScript : ::testing::Test {
  TempDir temp{"korvex-setup-"};
  const fs::path bin = temp.path / "bin";

  // dpkg-query answers from the file "status" (lines "PACKAGE STATUS..."); apt-get logs each
  // install's package names, one per line; clang is version 16.
  SetupScript() {
    fs::create_directories(bin);
    stub("dpkg-query",
         "pkg=\"${@: -1}\"\n"
         "line=$(grep \"^$pkg \" '" + (temp.path / "status").string() + "' 2>/dev/null) || exit 1\n"
         "printf '%s' \"${line#* }\"\n");
    stub("apt-get",
         "[ \"$1\" = update ] && exit 0\n"
         "for a in \"$@\"; do case $a in -*|install) ;; *) echo \"$a\" >> '" + (temp.path / "asked").string() +
             "' ;; esac; done\n");
    stub("sudo", "\"$@\"\n");
    stub("clang", "[ \"$1\" = -dumpversion ] && echo 16.0.6\n");
    write_file(temp.path / "status", "");
  }
  void stub(const std::string& name, const std::string& body) {
    write_file(bin / name, "#!/bin/bash\n" + body);
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  // Runs the script with the option; the packages asked for, and the exit code.
  std::set<std::string> run(const std::string& option, int* code = nullptr) {
    fs::remove(temp.path / "asked");
    const std::string command = "PATH=" + shell_quoted(bin.string() + ":/usr/bin:/bin") + " bash " +
                                shell_quoted(std::string(KORVEX_SOURCE_DIR) + "/scripts/setup.sh") + " " +
                                option + " >" + shell_quoted((temp.path / "out").string()) + " 2>&1";
    const int status = std::system(command.c_str());
    if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::set<std::string> asked;
    std::istringstream in(read_file(temp.path / "asked"));
    for (std::string line; std::getline(in, line);) asked.insert(line);
    return asked;
  }
};

TEST_F(SetupScript, EachUseAsksForItsOwnPackages) {
  const struct {
    const char* option;
    std::set<std::string> wanted, unwanted;
  } cases[] = {
      {"--run",
       {"cmake", "g++", "libpng-dev", "zlib1g-dev", "python3", "ncurses-base"},
       {"libsdl2-dev", "unifont", "xfonts-shinonome", "python3-icalendar", "libgtest-dev", "tmux", "clang"}},
      {"--window",
       {"cmake", "g++", "libsdl2-dev", "unifont", "xfonts-shinonome"},
       {"python3-icalendar", "libgtest-dev", "tmux", "xvfb"}},
      {"",
       {"cmake", "libsdl2-dev", "libical-dev", "libgtest-dev"},
       {"python3-icalendar", "tmux", "xvfb", "clang"}},
      {"--test",
       {"libgtest-dev", "tmux", "xvfb", "python3-icalendar", "dpkg-dev", "clang", "libclang-rt-16-dev"},
       {"libbenchmark-dev", "libclang-rt-14-dev"}},
      {"--bench", {"libbenchmark-dev", "libgtest-dev"}, {"tmux", "python3-icalendar"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("setup.sh ") + c.option);
    int code = -1;
    const std::set<std::string> asked = run(c.option, &code);
    EXPECT_EQ(code, 0) << read_file(temp.path / "out");
    for (const std::string& p : c.wanted) EXPECT_TRUE(asked.count(p)) << p << " is not asked for";
    for (const std::string& p : c.unwanted) EXPECT_FALSE(asked.count(p)) << p << " is asked for";
  }
  int code = -1;
  run("--everything", &code);
  EXPECT_EQ(code, 2);
}

// Only "install ok installed" is installed: a package removed with its configuration left, or
// one that dpkg has never heard of, is asked for; nothing at all is asked when all are there.
TEST_F(SetupScript, APackageCountsAsPresentOnlyWhenInstalled) {
  write_file(temp.path / "status",
             "cmake install ok installed\n"
             "g++ deinstall ok config-files\n"
             "make install ok half-configured\n"
             "pkg-config install ok installed\n");
  const std::set<std::string> asked = run("--run");
  EXPECT_FALSE(asked.count("cmake"));
  EXPECT_FALSE(asked.count("pkg-config"));
  EXPECT_TRUE(asked.count("g++"));
  EXPECT_TRUE(asked.count("make"));
  EXPECT_TRUE(asked.count("libpng-dev"));

  std::string all;
  for (const char* p : {"cmake", "g++", "make", "pkg-config", "libpng-dev", "zlib1g-dev", "ncurses-base", "python3"})
    all += std::string(p) + " install ok installed\n";
  write_file(temp.path / "status", all);
  int code = -1;
  EXPECT_TRUE(run("--run", &code).empty());
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_file(temp.path / "out"), "") << "nothing installed, nothing said";
}

}  // namespace
