// The kv wrapper as a user runs it, with a stand-in korvex beside it that plays one launch.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

class KvWrapper : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(KORVEX_KV_BINARY)) GTEST_SKIP() << "kv is not built";
    char templ[] = "/tmp/kv_wrap_XXXXXX";
    root_ = mkdtemp(templ);
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "data");
    fs::copy_file(KORVEX_KV_BINARY, root_ / "bin" / "kv");
    std::ofstream(root_ / "data" / "KV_DATA.DAT") << "";
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }
  // The stand-in korvex logs its arguments, and on its first run writes a launch file and ends
  // with first_code; later runs end with 1 (the user quits).
  void fake_korvex(int first_code) {
    fs::path script = root_ / "bin" / "korvex";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "echo \"run $*\" >> '" << (root_ / "log").string() << "'\n"
                          << "if [ ! -e '" << (root_ / "once").string() << "' ]; then\n"
                          << "  : > '" << (root_ / "once").string() << "'\n"
                          << "  printf 'ECHO OFF\\n:C1>x\\n:S>0 1 1\\n\\necho ran %%0 > marker.txt\\n"
                             "ECHO shown by kv\\nKV KV_DATA.DAT\\n' > KV_EXE.BAT\n"
                          << "  exit " << first_code << "\nfi\nexit 1\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  int run_kv(const std::string& args, std::string* out) {
    std::string cmd = "cd '" + (root_ / "data").string() + "' && '" + (root_ / "bin" / "kv").string() + "' " +
                      args + " > '" + (root_ / "out").string() + "' 2>&1 < /dev/null";
    int status = std::system(cmd.c_str());
    *out = read_file(root_ / "out");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path root_;
};

TEST_F(KvWrapper, RunsTheLaunchFileAfterExitCodeZeroAndRestarts) {
  fake_korvex(0);
  std::string out;
  EXPECT_EQ(run_kv("KV_DATA.DAT", &out), 1);  // the second life quits
  EXPECT_EQ(read_file(root_ / "log"), "run KV_DATA.DAT\nrun KV_DATA.DAT\n");
  EXPECT_EQ(read_file(root_ / "data" / "marker.txt"), "ran KV_EXE\n");
  EXPECT_NE(out.find("shown by kv"), std::string::npos) << out;
}

TEST_F(KvWrapper, NeverRunsTheLaunchFileAfterAnotherExitCode) {
  fake_korvex(1);
  std::string out;
  EXPECT_EQ(run_kv("", &out), 1);
  EXPECT_EQ(read_file(root_ / "log"), "run \n");
  EXPECT_FALSE(fs::exists(root_ / "data" / "marker.txt"));
}

}  // namespace
