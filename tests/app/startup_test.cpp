#include "app/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/context.h"
#include "support/test_host.h"

namespace fs = std::filesystem;

namespace {

struct StartupTest : ::testing::Test {
  Machine machine;
  TestHost host;
  Context ctx{machine, host};
};

TEST_F(StartupTest, AllocationsAreZeroedAndChargedToTheBudget) {
  machine.heap.limit = 1000;
  auto* a = static_cast<unsigned char*>(alloc_zeroed(ctx, 10, 30));
  auto* b = static_cast<unsigned char*>(alloc_zeroed(ctx, 700));
  for (int i = 0; i < 300; ++i) EXPECT_EQ(a[i], 0);
  for (int i = 0; i < 700; ++i) EXPECT_EQ(b[i], 0);
  EXPECT_EQ(machine.heap.used, 1000u);
  std::memset(a, 'x', 300);  // the blocks are really this large and stay put
  EXPECT_EQ(b[0], 0);
}

TEST_F(StartupTest, ExhaustedBudgetRestoresTheScreenReportsAndExitsWithOne) {
  const struct {
    std::size_t limit, count, size;
  } cases[] = {{100, 1, 101}, {100, 0x10000, 0x10000}, {0, 1, 1}, {100, 2, SIZE_MAX / 2 + 1}};
  for (const auto& c : cases) {
    Machine m;
    TestHost h;
    Context x(m, h);
    m.heap.limit = c.limit;
    m.console.full_screen = true;
    m.beeper.on = true;
    m.keys.push('a');
    x.input.saved_key_definitions[0] = 0x1B;
    ::testing::internal::CaptureStderr();
    int code = -1;
    try {
      alloc_zeroed(x, c.count, c.size);
    } catch (const ProcessExited& e) {
      code = e.code;
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1) << c.limit << " " << c.count << " " << c.size;
    EXPECT_EQ(err, "ﾒﾓﾘｰｴﾗｰ!");
    EXPECT_FALSE(m.console.full_screen);
    EXPECT_FALSE(m.beeper.on);
    EXPECT_TRUE(m.keys.empty());
    EXPECT_EQ(m.console.key_definitions[0], 0x1B);
    EXPECT_EQ(m.heap.used, 0u);
  }
}

TEST_F(StartupTest, ModelFitsTheDefaultBudgetButNotATinyOne) {
  allocate_model(ctx);
  EXPECT_GT(machine.heap.used, 14u * 9 * (24 + 33 + 39 + 39));
  EXPECT_LT(machine.heap.used, machine.heap.limit);

  Machine m;
  TestHost h;
  Context small(m, h);
  m.heap.limit = 2000;
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(
      {
        try {
          allocate_model(small);
        } catch (const ProcessExited& e) {
          EXPECT_EQ(e.code, 1);
          throw;
        }
      },
      ProcessExited);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ﾒﾓﾘｰｴﾗｰ!");
}

TEST_F(StartupTest, StartSwitchesAreClearedAndThreeSetOn) {
  Settings& s = ctx.model.settings;
  s.mouse = s.fep = s.time_signal = s.weekday_colours = s.resume = s.swap_schedule_windows = true;
  s.fep_belt = s.confirm_quit = s.holidays = false;
  s.english[3] = true;
  s.cd_back = false;  // not one of the nine
  ctx.model.view.schedule_second_half[1] = true;
  reset_start_switches(ctx);
  EXPECT_FALSE(s.mouse || s.fep || s.time_signal || s.weekday_colours || s.resume || s.swap_schedule_windows);
  EXPECT_TRUE(s.fep_belt && s.confirm_quit && s.holidays);
  EXPECT_FALSE(s.english[3]);
  EXPECT_FALSE(s.cd_back);
  EXPECT_FALSE(ctx.model.view.schedule_second_half[1]);
}

// A scratch tree: cwd/ is the working directory, path1/ and path2/ are on PATH, bin/ holds the
// program. Working directory and PATH are put back afterwards.
struct DataDirectoryTest : StartupTest {
  fs::path root, cwd, path1, path2, bin;
  fs::path old_cwd = fs::current_path();
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";

  void SetUp() override {
    char tmpl[] = "/tmp/korvex_dd_XXXXXX";
    root = fs::path(mkdtemp(tmpl));
    cwd = root / "cwd";
    path1 = root / "path1";
    path2 = root / "path2";
    bin = root / "bin";
    for (const auto& d : {cwd, path1, path2, bin}) fs::create_directories(d);
    touch(bin / "korvex");
    fs::current_path(cwd);
    setenv("PATH", (path1.string() + ":" + path2.string()).c_str(), 1);
    ctx.process.host_executable = (bin / "korvex").string();
  }
  void TearDown() override {
    fs::current_path(old_cwd);
    setenv("PATH", old_path.c_str(), 1);
    fs::remove_all(root);
  }
  static void touch(const fs::path& p, const std::string& text = "") { std::ofstream(p) << text; }
  // The DOS form of a host directory on the single default drive A: = "/".
  static std::string dos_of(const fs::path& dir) {
    std::string s = "A:" + dir.string() + "\\";
    for (char& c : s)
      if (c == '/') c = '\\';
    return s;
  }
  std::string name() const { return ctx.process.configuration_name.c_str(); }
  std::string dir() const { return ctx.process.data_directory.c_str(); }
};

TEST_F(DataDirectoryTest, NamedFileIsFoundInTheCurrentDirectoryFirst) {
  touch(cwd / "MY.DAT");
  touch(path1 / "MY.DAT");
  ctx.process.arguments = {"MY.DAT"};
  find_data_directory(ctx);
  EXPECT_TRUE(ctx.process.returned);
  EXPECT_EQ(name(), "MY.DAT");
  EXPECT_EQ(dir(), dos_of(cwd));
}

TEST_F(DataDirectoryTest, NamedFileIsSearchedAlongPath) {
  touch(path2 / "MY.DAT");
  touch(cwd / "KV_DATA.DAT");
  ctx.process.arguments = {"MY.DAT", "1"};
  find_data_directory(ctx);
  EXPECT_EQ(name(), "MY.DAT");
  EXPECT_EQ(dir(), dos_of(path2));
}

TEST_F(DataDirectoryTest, ArgumentIsCutToElevenBytesBeforeTheSearch) {
  touch(path1 / "ABCDEFGH.DA");
  touch(path2 / "ABCDEFGH.DAT");
  ctx.process.arguments = {"ABCDEFGH.DAT"};
  find_data_directory(ctx);
  EXPECT_EQ(name(), "ABCDEFGH.DA");
  EXPECT_EQ(dir(), dos_of(path1));
}

TEST_F(DataDirectoryTest, UnknownNameFallsBackToTheDefaultConfigurationButStillCountsAsReturn) {
  touch(path1 / "KV_DATA.DAT");
  ctx.process.arguments = {"NOSUCH.DAT"};
  find_data_directory(ctx);
  EXPECT_TRUE(ctx.process.returned);
  EXPECT_EQ(name(), "KV_DATA.DAT");
  EXPECT_EQ(dir(), dos_of(path1));
}

TEST_F(DataDirectoryTest, WithoutAnyConfigurationTheProgramDirectoryIsUsed) {
  find_data_directory(ctx);
  EXPECT_FALSE(ctx.process.returned);
  EXPECT_EQ(name(), "KV_DATA.DAT");
  EXPECT_EQ(dir(), dos_of(bin));
}

TEST_F(DataDirectoryTest, ProgramIsSearchedAlongPathWhenItsOwnPathIsUnknown) {
  ctx.process.host_executable.clear();
  touch(path2 / "korvex");
  find_data_directory(ctx);
  EXPECT_EQ(dir(), dos_of(path2));
}

TEST_F(DataDirectoryTest, NothingFoundLeavesTheDirectoryEmpty) {
  ctx.process.host_executable.clear();
  ctx.process.arguments = {"NOSUCH.DAT"};
  ctx.process.data_directory = "stale";
  find_data_directory(ctx);
  EXPECT_EQ(name(), "KV_DATA.DAT");
  EXPECT_EQ(dir(), "");
}

TEST_F(DataDirectoryTest, DrivesOfTheFoundDirectoryNameIt) {
  touch(path1 / "KV_DATA.DAT");
  touch(path1 / "KV_DRIVE.DAT", "* drives\nA: /\nC: " + root.string() + "\n");
  find_data_directory(ctx);
  EXPECT_EQ(dir(), "C:\\path1\\");
  EXPECT_EQ(machine.dos.count(), 3);
}

TEST_F(DataDirectoryTest, RelativePathEntryGivesAnAbsoluteDirectory) {
  fs::create_directories(cwd / "rel");
  touch(cwd / "rel" / "KV_DATA.DAT");
  setenv("PATH", "rel", 1);
  find_data_directory(ctx);
  EXPECT_EQ(dir(), dos_of(cwd / "rel"));
}

}  // namespace

namespace {

TEST_F(StartupTest, SetupInstallsTheKeyCodesAndRestorePutsTheConsolesBack) {
  set_test_clock(machine, 1'000'000'000);
  machine.console.key_definitions[0] = 0x1B;
  machine.console.key_definitions[1] = 'S';
  machine.fep.on = true;
  screen_setup(ctx);
  EXPECT_TRUE(machine.console.full_screen);
  EXPECT_EQ(machine.console.key_definitions[0], 0x01);
  EXPECT_EQ(machine.console.key_definitions[1], 0x00);
  EXPECT_FALSE(machine.fep.on);
  EXPECT_FALSE(machine.console.cursor_visible);
  EXPECT_FALSE(machine.console.function_key_line);
  screen_restore(ctx, true);
  EXPECT_FALSE(machine.console.full_screen);
  EXPECT_EQ(machine.console.key_definitions[0], 0x1B);
  EXPECT_EQ(machine.console.key_definitions[1], 'S');
  EXPECT_TRUE(machine.fep.on);
  EXPECT_TRUE(machine.console.cursor_visible);
  EXPECT_TRUE(machine.console.function_key_line);
}

TEST_F(StartupTest, QuitDialogEndsWithOneOnYesAndReturnsOnNo) {
  set_test_clock(machine, 1'000'000'000);
  screen_setup(ctx);
  host.type("N");
  confirm_quit(ctx);
  EXPECT_TRUE(ctx.screen.main_screen_clear);
  host.type("Y");
  int code = -1;
  try {
    confirm_quit(ctx);
  } catch (const ProcessExited& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(machine.console.full_screen);
}

}  // namespace
