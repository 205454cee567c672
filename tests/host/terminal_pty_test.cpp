// The terminal frontend on a pseudo-terminal with the TERM of real terminals: what each gets of
// the alternate screen, colours, cursor and mouse sequences, which terminals are refused, the
// wait that tells ESC from a key's sequence (ESCDELAY), and mouse tracking only with MOUSE ON.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/pty_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kPageNumber =
    "\xe3\x80\x8a"
    "1\xe3\x80\x8b";  // 《1》
const std::string kQuitTitle =
    "\xef\xbc\xb1"
    "uit";  // Ｑuit
std::string entry_number(int n) { return "\xe3\x80\x90" + std::to_string(n) + "\xe3\x80\x91"; }  // 【n】

bool has(const std::string& out, const std::string& part) { return out.find(part) != std::string::npos; }

// Every parameter of every SGR sequence (CSI ... m) in the output.
std::vector<int> sgr_parameters(const std::string& out) {
  std::vector<int> found;
  for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
    if (end >= out.size() || out[end] != 'm') continue;
    int value = 0;
    for (std::size_t i = at + 2; i <= end; ++i) {
      if (out[i] >= '0' && out[i] <= '9') {
        value = value * 10 + (out[i] - '0');
      } else {
        found.push_back(value);
        value = 0;
      }
    }
  }
  return found;
}

class TerminalOnPty : public ::testing::Test {
 protected:
  void SetUp() override { temp_.copy_from(fs::path(KORVEX_SOURCE_DIR) / "demo"); }

  // korvex on the demo's data with TERM (unset when empty) and more variables.
  void start(const std::string& term, std::vector<std::string> env = {}) {
    env.push_back("HOME=" + temp_.path.string());
    env.push_back("LANG=C.UTF-8");
    env.push_back("PATH=/usr/bin:/bin");
    if (!term.empty()) env.push_back("TERM=" + term);
    ASSERT_TRUE(pty_.start(temp_.path.string(), {KORVEX_BINARY, "KV_DATA.DAT"}, env));
  }
  void start_menu(const std::string& term, std::vector<std::string> env = {}) {
    start(term, std::move(env));
    ASSERT_TRUE(pty_.wait_for_text(kPageNumber)) << pty_.screen_text();
    pty_.read_for(300);  // the first frames are all written
  }
  // The background an entry number is drawn on differs from the page number's while it is on
  // the selection bar.
  bool highlighted(int n) {
    int column = 0, row = 0, page_column = 0, page_row = 0;
    if (!pty_.find_on_screen(entry_number(n), &column, &row) ||
        !pty_.find_on_screen(kPageNumber, &page_column, &page_row))
      return false;
    return !(pty_.screen().pen_at(column, row) == pty_.screen().pen_at(page_column, page_row));
  }
  void set_mouse(bool on) {
    std::string config = read_file(temp_.path / "KV_DATA.DAT");
    const std::size_t at = config.find("MOUSE    = ");
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = config.find('\n', at);
    config.replace(at, end - at, on ? "MOUSE    = ON" : "MOUSE    = OFF");
    write_file(temp_.path / "KV_DATA.DAT", config);
  }
  // The output after the program ended on SIGTERM (the terminal given back).
  std::string output_after_end() {
    kill(pty_.pid(), SIGTERM);
    EXPECT_NE(pty_.wait_exit(), -1000);
    return pty_.output();
  }

  TempDir temp_{"korvex-pty-"};
  PtyRun pty_;
};

}  // namespace

TEST_F(TerminalOnPty, TerminalsThatCannotShowTheScreenAreRefusedWithOneLine) {
  for (const std::string term : {"dumb", "korvex-no-such-terminal", ""}) {
    SCOPED_TRACE("TERM=" + term);
    PtyRun pty;
    std::vector<std::string> env{"HOME=" + temp_.path.string(), "LANG=C.UTF-8"};
    if (!term.empty()) env.push_back("TERM=" + term);
    ASSERT_TRUE(pty.start(temp_.path.string(), {KORVEX_BINARY, "KV_DATA.DAT"}, env));
    EXPECT_EQ(pty.wait_exit(), 2);
    const std::string out = pty.output();
    EXPECT_EQ(out.rfind("korvex: ", 0), 0u) << out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no sequence reaches such a terminal";
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_TRUE(has(out, term.empty() ? "TERM" : "\"" + term + "\"")) << out;
  }
}

TEST_F(TerminalOnPty, Vt100GetsNoAlternateScreenColoursMouseOrColumnMoves) {
  start_menu("vt100");
  const std::string out = output_after_end();
  EXPECT_FALSE(has(out, "\x1b[?1049")) << "alternate screen";
  EXPECT_FALSE(has(out, "\x1b[?1003h")) << "mouse tracking";
  EXPECT_FALSE(has(out, "\x1b[?25l")) << "cursor visibility";
  EXPECT_FALSE(has(out, " q")) << "cursor shape";
  for (int p : sgr_parameters(out)) EXPECT_TRUE(p == 0 || p == 4 || p == 5 || p == 7 || (p >= 24 && p <= 27)) << p;
  for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';' || out[end] == '?')) ++end;
    ASSERT_LT(end, out.size());
    EXPECT_NE(out[end], 'G') << "a column move vt100 lacks at byte " << at;
  }
  // What the terminal leaves with: wrap back on, the menu wiped away.
  EXPECT_TRUE(has(out.substr(out.size() - 40), "\x1b[?7h")) << out.substr(out.size() - 40);
  EXPECT_TRUE(has(out.substr(out.size() - 40), "\x1b[J"));
}

TEST_F(TerminalOnPty, TheLinuxConsoleGetsItsSixteenColoursAndNoAlternateScreen) {
  start_menu("linux");
  const std::string out = output_after_end();
  EXPECT_FALSE(has(out, "\x1b[?1049")) << "alternate screen";
  EXPECT_FALSE(has(out, "\x1b[2 q") || has(out, "\x1b[4 q") || has(out, "\x1b[0 q")) << "cursor shape";
  bool bright = false;
  for (int p : sgr_parameters(out)) {
    EXPECT_TRUE(p < 38 || (p > 39 && p < 48) || (p >= 90 && p <= 97)) << "beyond the 16 colours: " << p;
    bright = bright || (p >= 90 && p <= 97);
  }
  EXPECT_TRUE(bright) << "the bright text colours of the console";
  EXPECT_TRUE(has(out, "\x1b[?25l\x1b[?1c")) << "the console's own way of hiding the cursor";
}

TEST_F(TerminalOnPty, XtermGetsItsAlternateScreenColoursAndCursor) {
  start_menu("xterm-256color");
  const std::string out = output_after_end();
  EXPECT_EQ(out.rfind("\x1b[?1049h", 0), 0u) << "the alternate screen first";
  EXPECT_TRUE(has(out, "38;5;")) << "256 colours";
  EXPECT_TRUE(has(out, "\x1b[?1003h\x1b[?1006h")) << "the demo works with the mouse";
  EXPECT_TRUE(has(out.substr(out.size() - 60), "\x1b[?1049l"));
  EXPECT_TRUE(has(out.substr(out.size() - 60), "\x1b[?1003l"));
}

TEST_F(TerminalOnPty, AnArrowKeyInTwoPiecesStaysOneKeyWithinEscdelay) {
  // 60 ms between the pieces, as over a slow link: the default wait keeps the key whole. A
  // machine too busy to keep the gap under 90 ms gets another try in a fresh run.
  for (int attempt = 1;; ++attempt) {
    start_menu("xterm-256color");
    ASSERT_TRUE(highlighted(1)) << pty_.screen_text();
    const auto sent = std::chrono::steady_clock::now();
    pty_.send("\x1b[");
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    pty_.send("B");
    const auto gap = std::chrono::steady_clock::now() - sent;
    if (gap > std::chrono::milliseconds(90) && attempt < 3) {
      pty_.stop();
      continue;
    }
    ASSERT_TRUE(pty_.wait_until([&] { return highlighted(2); })) << pty_.screen_text();
    pty_.read_for(300);
    EXPECT_FALSE(has(pty_.screen_text(), kQuitTitle));
    return;
  }
}

TEST_F(TerminalOnPty, AShortEscdelayTakesTheFirstPieceForEsc) {
  start_menu("xterm-256color", {"ESCDELAY=20"});
  pty_.send("\x1b[");
  pty_.read_for(60);
  pty_.send("B");
  EXPECT_TRUE(pty_.wait_for_text(kQuitTitle)) << pty_.screen_text();
}

// A pointer moved over entry 3: the motion report of a terminal that tracks the mouse.
std::string motion_over_entry_3(PtyRun& pty) {
  int column = 0, row = 0;
  EXPECT_TRUE(pty.find_on_screen(entry_number(3), &column, &row));
  return "\x1b[<35;" + std::to_string(column) + ";" + std::to_string(row) + "M";
}

TEST_F(TerminalOnPty, WithMouseOffNoTrackingIsAskedForAndNoReportIsTaken) {
  set_mouse(false);
  start_menu("xterm-256color");
  // A report that comes all the same moves nothing.
  pty_.send(motion_over_entry_3(pty_));
  pty_.read_for(500);
  EXPECT_TRUE(highlighted(1));
  const std::string out = output_after_end();
  for (const char* mode : {"\x1b[?1000h", "\x1b[?1002h", "\x1b[?1003h", "\x1b[?1006h"})
    EXPECT_FALSE(has(out, mode)) << "mouse tracking asked for with MOUSE OFF";
}

TEST_F(TerminalOnPty, WithMouseOnTrackingIsAskedForAndThePointerMovesTheBar) {
  set_mouse(true);
  start_menu("xterm-256color");
  EXPECT_TRUE(has(pty_.output(), "\x1b[?1003h\x1b[?1006h"));
  pty_.send(motion_over_entry_3(pty_));
  EXPECT_TRUE(pty_.wait_until([&] { return highlighted(3); })) << pty_.screen_text();
}
