// End to end in a real X display: korvex --window on a copy of the demo directory under Xvfb.
// The pointer is moved and keys are pressed through the X server; the window's own pixels,
// read back from the server, must equal the headless picture of the same keys at the same
// second, scaled by the window's factor. Skips when Xvfb, xwd or xdotool is missing.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

constexpr char kFirstPointer[] = "{MOVE 320 200}";

bool have_command(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string command_output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2];
  }
};

bool read_png(const fs::path& path, Picture* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
}

uint32_t big_endian(const std::string& d, std::size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(d[at])) << 24 | static_cast<uint8_t>(d[at + 1]) << 16 |
         static_cast<uint8_t>(d[at + 2]) << 8 | static_cast<uint8_t>(d[at + 3]);
}

// An xwd dump of a 24-bit TrueColor window (32 bits a pixel, as Xvfb gives it).
bool read_xwd(const fs::path& path, Picture* out) {
  const std::string d = read_file(path);
  if (d.size() < 100) return false;
  const uint32_t header = big_endian(d, 0), depth = big_endian(d, 12), bits = big_endian(d, 44);
  const uint32_t line = big_endian(d, 48), byte_order = big_endian(d, 28), colours = big_endian(d, 76);
  out->width = static_cast<int>(big_endian(d, 16));
  out->height = static_cast<int>(big_endian(d, 20));
  const std::size_t pixels = header + static_cast<std::size_t>(colours) * 12;
  if (depth != 24 || bits != 32 || d.size() < pixels + static_cast<std::size_t>(line) * out->height)
    return false;
  out->rgb.resize(static_cast<std::size_t>(out->width) * out->height * 3);
  for (int y = 0; y < out->height; ++y)
    for (int x = 0; x < out->width; ++x) {
      const std::size_t p = pixels + static_cast<std::size_t>(y) * line + static_cast<std::size_t>(x) * 4;
      const uint32_t v = byte_order == 0 ? static_cast<uint8_t>(d[p]) | static_cast<uint8_t>(d[p + 1]) << 8 |
                                               static_cast<uint8_t>(d[p + 2]) << 16
                                         : big_endian(d, p);
      uint8_t* o = &out->rgb[(static_cast<std::size_t>(y) * out->width + x) * 3];
      o[0] = static_cast<uint8_t>(v >> 16), o[1] = static_cast<uint8_t>(v >> 8),
      o[2] = static_cast<uint8_t>(v);
    }
  return true;
}

pid_t spawn(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& output,
            int extra_fd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
  FILE* in = std::fopen("/dev/null", "r");
  FILE* out = std::fopen(output.c_str(), "w");
  if (in) dup2(fileno(in), 0);
  if (out) dup2(fileno(out), 1), dup2(fileno(out), 2);
  if (extra_fd >= 0 && extra_fd != 3) dup2(extra_fd, 3);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

std::string clock_text(int64_t local_us) {
  const DateTime t = date_time_from_us(local_us);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

class WindowUnderXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xwd", "xdotool"})
      if (!have_command(tool)) GTEST_SKIP() << tool << " is not installed";
    char templ[] = "/tmp/kv_window_XXXXXX";
    root_ = mkdtemp(templ);
    fs::copy(fs::path(KORVEX_SOURCE_DIR) / "demo", root_ / "window", fs::copy_options::recursive);
    fs::copy(fs::path(KORVEX_SOURCE_DIR) / "demo", root_ / "headless", fs::copy_options::recursive);
    // Xvfb picks a free display and writes its number to fd 3.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"}, {},
                  root_ / "xvfb.log", fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << read_file(root_ / "xvfb.log");
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
  }

  void TearDown() override {
    for (pid_t pid : {korvex_, xvfb_})
      if (pid > 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
    if (!root_.empty()) fs::remove_all(root_);
  }

  std::string xdotool(const std::string& args) { return command_output("xdotool " + args + " 2>/dev/null"); }

  // Starts korvex --window; the test is skipped or has failed when no window came up. The
  // window opens centred under the pointer, which stands in the middle of the X screen, so the
  // program first sees the pointer at the middle of the picture (kFirstPointer in the scripts).
  void start_window(const std::vector<std::string>& program = {KORVEX_BINARY, "--window"}) {
    korvex_ = spawn(program, root_ / "window", root_ / "korvex.log");
    for (int i = 0; i < 100 && window_.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      int status;
      if (waitpid(korvex_, &status, WNOHANG) == korvex_) {
        korvex_ = -1;
        const std::string log = read_file(root_ / "korvex.log");
        if (log.find("built without the SDL window") != std::string::npos) GTEST_SKIP() << log;
        FAIL() << "korvex --window ended: " << log;
      }
      window_ = xdotool("search --name '^Korvex$'");
      while (!window_.empty() && (window_.back() == '\n' || window_.back() == ' ')) window_.pop_back();
    }
    ASSERT_FALSE(window_.empty()) << read_file(root_ / "korvex.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  }
  bool window_up() { return !IsSkipped() && !HasFatalFailure() && !window_.empty(); }

  bool screenshot(Picture* picture) {
    const fs::path shot = root_ / "window.xwd";
    return std::system(("xwd -silent -id " + window_ + " -out '" + shot.string() + "'").c_str()) == 0 &&
           read_xwd(shot, picture);
  }

  // Moves the X pointer onto picture pixel (x, y) of the window.
  void point_at(int x, int y, int scale) {
    xdotool("mousemove --window " + window_ + " " + std::to_string(x * scale + scale / 2) + " " +
            std::to_string(y * scale + scale / 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

  // The window, shot now, equals the headless picture of keys at the second of the shot (or
  // the one before, when the frame of the next second was just due), each picture pixel a
  // scale x scale block.
  void expect_headless_picture(const std::string& keys) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const int64_t shot_us = clock_now_us(Clock{});
    Picture picture;
    ASSERT_TRUE(screenshot(&picture));
    const int scale = picture.width / 640;
    ASSERT_GE(scale, 1);
    ASSERT_EQ(picture.height, 400 * scale);
    int best_mismatches = -1;
    std::string best_clock;
    for (int back = 0; back <= 2 && best_mismatches != 0; ++back) {
      const std::string clock = clock_text(shot_us - back * 1000000LL);
      const fs::path png = root_ / ("headless" + std::to_string(back) + ".png");
      ASSERT_EQ(HeadlessRun(root_ / "headless")
                    .inherit_path()
                    .clock(clock)
                    .keys(kFirstPointer + keys)
                    .dump_png(png)
                    .run()
                    .exit_code,
                3);
      Picture expected;
      ASSERT_TRUE(read_png(png, &expected));
      ASSERT_EQ(expected.width, 640);
      int mismatches = 0;
      for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
          for (int d = 0; d < scale * scale; ++d)
            if (picture.at(x * scale + d % scale, y * scale + d / scale) != expected.at(x, y)) {
              ++mismatches;
              break;
            }
      if (best_mismatches < 0 || mismatches < best_mismatches)
        best_mismatches = mismatches, best_clock = clock;
    }
    EXPECT_EQ(best_mismatches, 0) << "closest headless picture at " << best_clock;
    if (best_mismatches != 0)
      fs::copy_file(root_ / "window.xwd", fs::path(KORVEX_BINARY).parent_path() / "window_xvfb.actual.xwd",
                    fs::copy_options::overwrite_existing);
  }

  // Entry 8 of page 1, after the last one there: a program that counts its runs, with a pause
  // after it.
  void add_counting_entry() {
    const fs::path config = root_ / "window" / "KV_DATA.DAT";
    std::string text = read_file(config);
    const std::size_t at = text.find("\n\n\n*** Page_2 ***");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 1, "[8]Count -@\n/echo run >> count.txt\n");
    write_file(config, text);
  }
  int runs() {
    const std::string log = read_file(root_ / "window" / "count.txt");
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
  }

  int window_scale() {
    Picture picture;
    EXPECT_TRUE(screenshot(&picture));
    EXPECT_EQ(picture.width % 640, 0);
    return std::max(1, picture.width / 640);
  }

  fs::path root_;
  std::string display_, window_;
  pid_t xvfb_ = -1, korvex_ = -1;
};

TEST_F(WindowUnderXvfb, PointerAndCursorKeysGiveTheHeadlessPicture) {
  start_window();
  if (!window_up()) return;
  // The pointer onto the maxim box, away from the menu; then the next page, two entries down.
  point_at(60, 330, window_scale());
  xdotool("key --delay 150 Right Down Down");
  expect_headless_picture("{MOVE 60 330}{RIGHT}{DOWN}{DOWN}");
}

TEST_F(WindowUnderXvfb, HeldShiftShowsTheShiftedLabels) {
  start_window();
  if (!window_up()) return;
  point_at(60, 330, window_scale());
  xdotool("keydown Shift_L");
  expect_headless_picture("{MOVE 60 330}{SHIFT}{WAIT 1}");
  xdotool("keyup Shift_L");
}

TEST_F(WindowUnderXvfb, TypedKanjiReachTheTitleFieldAsShiftJis) {
  start_window();
  if (!window_up()) return;
  point_at(60, 330, window_scale());
  // "P" is typed with SHIFT while text input is off; the title field turns the FEP on, and the
  // kanji come as text input.
  xdotool("type --delay 150 P");
  xdotool("key --delay 150 Down Down Down Down Tab");  // the title of the empty page 5
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // One character a call: xdotool borrows a spare key for each and the next call finds it free.
  xdotool("type '\xe4\xba\x88'");  // 予
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xdotool("type '\xe5\xae\x9a'");  // 定
  // xdotool holds SHIFT for the "P": the labels switch to the SHIFT set, and they stay so, since
  // SHIFT is let go only once the page list is open.
  expect_headless_picture(
      "{MOVE 60 330}{SHIFT}P{/SHIFT}{DOWN}{DOWN}{DOWN}{DOWN}{TAB}\xe4\xba\x88\xe5\xae\x9a");
}

// kv --window from a desktop launcher: no terminal on standard input (spawn gives /dev/null).
// An entry that pauses after its program runs it once; the pause waits in the window, showing
// its note there, and a key in the window brings the menu back without running it again.
TEST_F(WindowUnderXvfb, APausingEntryRunsOnceAndItsPauseWaitsInTheWindow) {
  add_counting_entry();
  start_window({KORVEX_KV_BINARY, "--window"});
  if (!window_up()) return;
  xdotool("key 8");
  for (int i = 0; i < 50 && runs() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(runs(), 1) << read_file(root_ / "korvex.log");
  // The menu is back in a new window and waits there: nothing more runs meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(4000));
  EXPECT_EQ(runs(), 1) << read_file(root_ / "korvex.log");
  window_ = xdotool("search --name '^Korvex$'");
  while (!window_.empty() && (window_.back() == '\n' || window_.back() == ' ')) window_.pop_back();
  ASSERT_FALSE(window_.empty()) << "the menu came back in a window";
  // The note is in the window's first text row; the rest of the window is still dark.
  const auto lit_share = [](const Picture& p, int y1, int y2) {
    int lit = 0;
    for (int y = y1; y < y2; ++y)
      for (int x = 0; x < p.width; ++x) lit += p.at(x, y) != 0;
    return static_cast<double>(lit) / (static_cast<double>(y2 - y1) * p.width);
  };
  Picture pause;
  ASSERT_TRUE(screenshot(&pause));
  const int row = pause.height / 25;
  EXPECT_GT(lit_share(pause, 0, 2 * row), 0.01) << "the note shows in the window";
  EXPECT_EQ(lit_share(pause, 3 * row, pause.height), 0.0);
  xdotool("key space");
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  Picture menu;
  ASSERT_TRUE(screenshot(&menu));
  EXPECT_GT(lit_share(menu, 3 * row, menu.height), 0.5) << "the menu screen is back";
  EXPECT_EQ(runs(), 1);
}

// The digit held down: the menu's next window gets the system's repeats of it, which must not
// end its pause and launch the entry again, over and over.
TEST_F(WindowUnderXvfb, ADigitHeldDownLaunchesItsEntryOnce) {
  add_counting_entry();
  start_window({KORVEX_KV_BINARY, "--window"});
  if (!window_up()) return;
  xdotool("keydown 8");
  for (int i = 0; i < 50 && runs() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::this_thread::sleep_for(std::chrono::milliseconds(4000));
  xdotool("keyup 8");
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(runs(), 1) << read_file(root_ / "korvex.log");
}

}  // namespace

namespace {

TEST_F(WindowUnderXvfb, SigtermKeepsTheOpenMemosTextBesideIt) {
  start_window();
  if (!window_up()) return;
  xdotool("type --delay 150 w");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  xdotool("key Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  xdotool("type --delay 100 Kept");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  kill(korvex_, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(korvex_, &status, 0), korvex_);
  korvex_ = -1;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal, without keeping the memo";
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  char name[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(name, sizeof name, "QD%y%m%d.NEW", std::localtime(&now));
  EXPECT_EQ(read_file(root_ / "window" / name).substr(0, 5), "Kept\n") << read_file(root_ / "korvex.log");
}

}  // namespace
