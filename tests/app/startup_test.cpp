/*
 * Tests what happens around the menu: zeroed allocation from a limited budget, the start values of
 * the switches, the search for the data directory, and setting up and restoring the console. Each
 * test builds a Context over a Machine and a TestHost, calls one start-up function and reads the
 * result back from those objects. The program's exit arrives as a ProcessExited exception carrying
 * the code, so a test can go on and inspect the state left behind. The directory tests also change
 * the working directory and the environment of the test process, which are shared state and have
 * to be put back.
 */
#include "app/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/configuration.h"
#include "data/launch_batch.h"
#include "features/context.h"
#include "host/posix/data_directory.h"
#include "support/test_host.h"

namespace fs = std::filesystem;

namespace {

// ctx is built from machine and host, so it must stay declared after them: members are initialised
// in declaration order.
struct StartupTest : ::testing::Test {
  Machine machine;
  TestHost host;
  Context ctx{machine, host};
};

TEST_F(StartupTest, AllocationsAreZeroedAndChargedToTheBudget) {
  // The two requests come to exactly the limit, 10 * 30 + 700 = 1000, so this also pins that a
  // budget may be used to its last byte.
  machine.heap.limit = 1000;
  auto* a = static_cast<unsigned char*>(alloc_zeroed(ctx, 10, 30));
  auto* b = static_cast<unsigned char*>(alloc_zeroed(ctx, 700));
  for (int i = 0; i < 300; ++i) EXPECT_EQ(a[i], 0);
  for (int i = 0; i < 700; ++i) EXPECT_EQ(b[i], 0);
  EXPECT_EQ(machine.heap.used, 1000u);
  std::memset(a, 'x', 300);  // the blocks are really this large and stay put
  EXPECT_EQ(b[0], 0);
}

TEST_F(StartupTest, BlocksOfAWholeLargeBudgetAreZeroedAlignedAndApart) {
  machine.heap.limit = 2000000;
  std::vector<std::pair<unsigned char*, std::size_t>> blocks;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{37}, std::size_t{5000},
                           std::size_t{300000}, std::size_t{70000}, std::size_t{0}, std::size_t{999}}) {
    // Eight sizes with at most three copies give at most 24 blocks, so the fill values 1 to 24 are
    // distinct and fit in a byte.
    for (int copy = 0; copy < 3 && machine.heap.used + size <= machine.heap.limit; ++copy) {
      auto* p = static_cast<unsigned char*>(alloc_zeroed(ctx, size));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
      for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0) << size;
      // One byte is written even for size 0: an empty request must still yield an address of its
      // own that can be written.
      std::memset(p, static_cast<int>(blocks.size() + 1), size == 0 ? 1 : size);
      blocks.emplace_back(p, size == 0 ? 1 : size);
    }
  }
  // Checked only after every block has been filled; if two overlapped, the earlier one would now
  // hold the later one's number.
  for (std::size_t b = 0; b < blocks.size(); ++b)
    for (std::size_t i = 0; i < blocks[b].second; ++i) ASSERT_EQ(blocks[b].first[i], b + 1) << b;
}

TEST_F(StartupTest, ExhaustedBudgetRestoresTheScreenReportsAndExitsWithOne) {
  // The limits are missed by one byte, by far, with no budget at all, and by a product that
  // overflows: 2 * (SIZE_MAX / 2 + 1) wraps to 0, which a plain multiplication would take for a
  // request that fits.
  const struct {
    std::size_t limit, count, size;
  } cases[] = {{100, 1, 101}, {100, 0x10000, 0x10000}, {0, 1, 1}, {100, 2, SIZE_MAX / 2 + 1}};
  for (const auto& c : cases) {
    Machine m;
    TestHost h;
    Context x(m, h);
    m.heap.limit = c.limit;
    // Screen, beeper, key queue and saved key definition are all put in a state that the exit has
    // to undo; otherwise the checks below would pass without any restoring.
    m.console.full_screen = true;
    m.beeper.on = true;
    m.keys.push('a');
    x.input.saved_key_definitions[0] = 0x1B;
    ::testing::internal::CaptureStderr();
    // Stays -1 if no exit happens, which no exit code checked here equals.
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
    // The refused request must not be charged.
    EXPECT_EQ(m.heap.used, 0u);
  }
}

TEST_F(StartupTest, ModelFitsTheDefaultBudgetButNotATinyOne) {
  allocate_model(ctx);
  // The lower bound is 14 * 9 * 135 = 17010 bytes, so the limit of 2000 set further down is sure
  // to be too small.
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
          // Thrown on so that EXPECT_THROW sees it; the inner catch is there just to read the
          // code.
          throw;
        }
      },
      ProcessExited);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ﾒﾓﾘｰｴﾗｰ!");
}

TEST_F(StartupTest, StartSwitchesAreClearedAndThreeSetOn) {
  Settings& s = ctx.model.settings;
  // Each switch starts as the opposite of what the reset should leave, so one that is skipped
  // shows up.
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

// A scratch tree: cwd/ is the working directory, path1/ and path2/ are on PATH, bin/ (on PATH
// too) holds the program, home/ is HOME and xdg/ is XDG_DATA_HOME. The working directory and
// the environment are put back afterwards.
struct DataDirectoryTest : StartupTest {
  fs::path root, cwd, path1, path2, bin, home, xdg;
  // Taken when the fixture is constructed, before SetUp moves into the scratch tree.
  fs::path old_cwd = fs::current_path();
  struct SavedVariable {
    const char* name;
    // Tells an unset variable from an empty one, so that TearDown can unset the former instead of
    // setting it to "".
    bool set;
    std::string value;
  };
  std::vector<SavedVariable> saved;

  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/korvex_dd_XXXXXX";
    root = fs::path(mkdtemp(tmpl));
    cwd = root / "cwd";
    path1 = root / "path1";
    path2 = root / "path2";
    bin = root / "bin";
    home = root / "home";
    xdg = root / "xdg";
    for (const auto& d : {cwd, path1, path2, bin, home, xdg}) fs::create_directories(d);
    touch(bin / "korvex");
    fs::current_path(cwd);
    for (const char* name : {"PATH", "HOME", "XDG_DATA_HOME"}) {
      const char* v = std::getenv(name);
      // The value is copied into a string, since the pointer from getenv may not survive the
      // setenv calls below.
      saved.push_back({name, v != nullptr, v != nullptr ? v : ""});
    }
    setenv("PATH", (path1.string() + ":" + path2.string() + ":" + bin.string()).c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  }
  void TearDown() override {
    // Leaves the scratch tree before it is removed, so the process is not left in a deleted
    // working directory.
    fs::current_path(old_cwd);
    for (const SavedVariable& v : saved) v.set ? setenv(v.name, v.value.c_str(), 1) : unsetenv(v.name);
    fs::remove_all(root);
  }
  static void touch(const fs::path& p, const std::string& text = "") { std::ofstream(p) << text; }
  // The DOS form of a host directory on the single default drive A: = "/".
  static std::string dos_of(const fs::path& dir) {
    // For example /tmp/x becomes A:\tmp\x\, with the final backslash that data_directory carries.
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
  // A default configuration in the current directory must not win over the named file, although
  // that one is found later, on PATH.
  touch(cwd / "KV_DATA.DAT");
  ctx.process.arguments = {"MY.DAT", "1"};
  find_data_directory(ctx);
  EXPECT_EQ(name(), "MY.DAT");
  EXPECT_EQ(dir(), dos_of(path2));
}

TEST_F(DataDirectoryTest, ArgumentIsCutToElevenBytesBeforeTheSearch) {
  // The 12-byte argument loses its last T. Both the cut and the full name exist, in different
  // directories, so the result shows which one was searched for.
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
  // returned depends on an argument being given, not on its file being found.
  EXPECT_TRUE(ctx.process.returned);
  EXPECT_EQ(name(), "KV_DATA.DAT");
  EXPECT_EQ(dir(), dos_of(path1));
}

TEST_F(DataDirectoryTest, WithoutAnyConfigurationTheUserDataDirectoryIsUsedAndNotYetMade) {
  // The program's own directory (bin/, on PATH) is no place for the user's data.
  find_data_directory(ctx);
  EXPECT_FALSE(ctx.process.returned);
  EXPECT_EQ(name(), "KV_DATA.DAT");
  EXPECT_EQ(dir(), dos_of(xdg / "korvex"));
  EXPECT_TRUE(ctx.process.configuration_not_found);
  // The search just names the directory; the first write creates it.
  EXPECT_FALSE(fs::exists(xdg / "korvex"));
}

TEST_F(DataDirectoryTest, UserDataDirectoryFollowsXdgDataHomeElseHome) {
  // An empty or relative XDG_DATA_HOME counts as unset and gives way to HOME; with neither usable
  // the result is an empty string.
  struct Case {
    const char* xdg_data_home;  // nullptr = unset
    bool home_set;
    std::string expected;  // the host directory; empty = none
  };
  const Case cases[] = {
      {xdg.c_str(), true, (xdg / "korvex").string()},
      {nullptr, true, (home / ".local/share/korvex").string()},
      {"", true, (home / ".local/share/korvex").string()},
      {"relative/data", true, (home / ".local/share/korvex").string()},
      {nullptr, false, ""},
  };
  for (const Case& c : cases) {
    c.xdg_data_home ? setenv("XDG_DATA_HOME", c.xdg_data_home, 1) : unsetenv("XDG_DATA_HOME");
    c.home_set ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
    EXPECT_EQ(user_data_directory(), c.expected) << (c.xdg_data_home ? c.xdg_data_home : "(unset)");
  }
}

TEST_F(DataDirectoryTest, ConfigurationInTheUserDataDirectoryIsUsedWhenNoneIsOnPath) {
  fs::create_directories(xdg / "korvex");
  touch(xdg / "korvex" / "KV_DATA.DAT");
  find_data_directory(ctx);
  EXPECT_EQ(dir(), dos_of(xdg / "korvex"));
}

TEST_F(DataDirectoryTest, FirstWriteMakesTheUserDataDirectory) {
  find_data_directory(ctx);
  ASSERT_TRUE(open_data_file(ctx, "KV_MEMO1.DAT", kDataRewrite));
  ctx.files.a.write("memo\n");
  EXPECT_TRUE(close_data_file(ctx, kDataRewrite));
  EXPECT_TRUE(fs::is_regular_file(xdg / "korvex" / "KV_MEMO1.DAT"));
  // The new directory is open to its owner alone, mode 0700.
  EXPECT_EQ(fs::status(xdg / "korvex").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(DataDirectoryTest, ALaunchAsTheFirstWriteMakesTheUserDataDirectoryToo) {
  find_data_directory(ctx);
  EXPECT_TRUE(write_resume_state(ctx, Launch::execute_line()));
  EXPECT_TRUE(fs::is_regular_file(xdg / "korvex" / "KV_EXE.BAT"));
}

TEST_F(DataDirectoryTest, NothingFoundAndNoHomeLeavesTheDirectoryEmpty) {
  unsetenv("HOME");
  unsetenv("XDG_DATA_HOME");
  ctx.process.arguments = {"NOSUCH.DAT"};
  // A leftover value shows that the search clears the directory rather than leaving it untouched.
  ctx.process.data_directory = "stale";
  find_data_directory(ctx);
  EXPECT_EQ(name(), "KV_DATA.DAT");
  EXPECT_EQ(dir(), "");
}

TEST_F(DataDirectoryTest, DrivesOfTheFoundDirectoryNameIt) {
  touch(path1 / "KV_DATA.DAT");
  // path1 can be reached through both drives; the expected name uses C:, whose root lies closer to
  // it, instead of the long form from A:.
  touch(path1 / "KV_DRIVE.DAT", "* drives\nA: /\nC: " + root.string() + "\n");
  find_data_directory(ctx);
  EXPECT_EQ(dir(), "C:\\path1\\");
  EXPECT_EQ(machine.dos.count(), 3);
}

TEST_F(DataDirectoryTest, RelativePathEntryGivesAnAbsoluteDirectory) {
  fs::create_directories(cwd / "rel");
  touch(cwd / "rel" / "KV_DATA.DAT");
  // The entry is relative to cwd, and an absolute result keeps its meaning if the working
  // directory changes later.
  setenv("PATH", "rel", 1);
  find_data_directory(ctx);
  EXPECT_EQ(dir(), dos_of(cwd / "rel"));
}

}  // namespace

namespace {

TEST_F(StartupTest, SetupInstallsTheKeyCodesAndRestorePutsTheConsolesBack) {
  set_test_clock(machine, 1'000'000'000);
  // Values unlike those the setup installs, so that the restore can be seen to bring back the
  // earlier ones.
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
  // The answer is queued beforehand because confirm_quit reads its key before it returns.
  host.type("N");
  confirm_quit(ctx);
  // After a No the call returns normally and leaves this flag set; after a Yes it ends in
  // ProcessExited, with the console already restored.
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
