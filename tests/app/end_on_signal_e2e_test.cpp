// The terminal closed (SIGHUP) or SIGTERM while an editor holds text not saved yet: the text is
// in a side file beside its data file before the program ends, and the next start says so.
// The real program on a pseudo-terminal, on a copy of the demo data, for each editor and signal.
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/pty_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kPageNumber =
    "\xe3\x80\x8a"
    "1\xe3\x80\x8b";  // 《1》
const std::string kTyped = "Kept text";

std::string today(const char* format) {
  char text[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(text, sizeof text, format, std::localtime(&now));
  return text;
}

struct Editor {
  const char* what;
  // From the menu to the editor's field, one key at a time, each with what shows once it is
  // taken (nothing to wait for when empty).
  std::vector<std::pair<std::string, std::string>> keys;
  std::string side;  // the side file that keeps the text
  std::string kept;  // what the side file holds (a part of it)
  bool typed = true;  // the change is kTyped typed into the field the keys lead to
};

enum class Ending { terminal_closed, hangup, terminate };

struct EndOnSignal : ::testing::Test {
  void SetUp() override { temp.copy_from(fs::path(KORVEX_SOURCE_DIR) / "demo"); }

  // Starts the menu; with wait_for_menu, until its page shows.
  void start(PtyRun& pty, bool wait_for_menu = true) {
    ASSERT_TRUE(pty.start(temp.path.string(), {KORVEX_BINARY, "KV_DATA.DAT"},
                          {"HOME=" + temp.path.string(), "LANG=C.UTF-8", "TERM=xterm-256color"}));
    if (wait_for_menu) {
      ASSERT_TRUE(pty.wait_for_text(kPageNumber)) << pty.screen_text();
    }
  }
  // Types the editor's keys, a piece at a time, until its text shows.
  void open_and_type(PtyRun& pty, const Editor& e) {
    for (const auto& [key, shown] : e.keys) {
      pty.send(key);
      if (shown.empty())
        pty.read_for(200);
      else
        ASSERT_TRUE(pty.wait_for_text(shown)) << pty.screen_text();
    }
    if (!e.typed) return;
    pty.send(kTyped);
    ASSERT_TRUE(pty.wait_for_text(kTyped)) << pty.screen_text();
  }
  std::vector<Editor> editors() const {
    return {
        {"the schedule editor's day form", {{"S", "予定設定"}, {"\r", "f･5:Save  f･6:DEL"}}, "KV_SCHED.NEW",
         today("%Y/%m/%d") + " ***** " + kTyped + "\n"},
        {"the daily memo", {{"w", "Ｄaily Ｍemo"}, {"\r", "f･1:Date"}}, "QD" + today("%y%m%d") + ".NEW", kTyped + "\n"},
        // The program field of entry 1 ("ls -l").
        {"the registration form", {{"D", "起動データ設定"}, {"\x1b[B", ""}, {"\x1b[B", ""}, {"\x1b[B", ""}},
         "KV_DATA.NEW", "\n/ls -l" + kTyped + "\n"},
        // The time signal switched on with the space bar.
        {"the environment settings", {{"E", "環境データ設定"}, {" ", ""}}, "KV_DATA.NEW", "\nSIGNAL   = ON\n", false},
    };
  }

  TempDir temp{"korvex-signal-"};
};

}  // namespace

TEST_F(EndOnSignal, TheOpenEditorsTextIsKeptBesideItsFileAndTheNextStartSaysSo) {
  const struct {
    Ending ending;
    int code;
  } endings[] = {{Ending::terminal_closed, 128 + SIGHUP}, {Ending::hangup, 128 + SIGHUP}, {Ending::terminate, 128 + SIGTERM}};
  for (const Editor& e : editors()) {
    for (const auto& [ending, code] : endings) {
      SCOPED_TRACE(std::string(e.what) + (ending == Ending::terminal_closed ? ", terminal closed"
                                          : ending == Ending::hangup        ? ", SIGHUP"
                                                                            : ", SIGTERM"));
      const std::string before = read_file(temp.path / "KV_SCHED.DAT") + read_file(temp.path / "KV_DATA.DAT");
      {
        PtyRun pty;
        start(pty);
        open_and_type(pty, e);
        if (ending == Ending::terminal_closed)
          pty.close_terminal();
        else
          kill(pty.pid(), ending == Ending::hangup ? SIGHUP : SIGTERM);
        EXPECT_EQ(pty.wait_exit(), code);
      }
      ASSERT_TRUE(fs::exists(temp.path / e.side));
      EXPECT_NE(read_file(temp.path / e.side).find(e.kept), std::string::npos) << read_file(temp.path / e.side);
      EXPECT_EQ(fs::status(temp.path / e.side).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_EQ(read_file(temp.path / "KV_SCHED.DAT") + read_file(temp.path / "KV_DATA.DAT"), before)
          << "the data files keep what was saved";
      {
        // The next start names the side file on the message strip, once.
        PtyRun pty;
        start(pty, false);
        EXPECT_TRUE(pty.wait_for_text(e.side)) << pty.screen_text();
        // A key takes the message away, and the menu goes on.
        pty.send(" ");
        EXPECT_TRUE(pty.wait_for_text(kPageNumber)) << pty.screen_text();
        EXPECT_FALSE(fs::exists(temp.path / "KV_KEPT.TMP"));
      }
      fs::remove(temp.path / e.side);
    }
  }
}

TEST_F(EndOnSignal, ASecondEndTakesTheNextSideNameAndAnUnchangedEditorKeepsNothing) {
  const Editor memo = editors()[1];
  // A side file of an earlier end stays as it is; the next one takes .NE1.
  write_file(temp.path / memo.side, "earlier\n");
  {
    PtyRun pty;
    start(pty);
    open_and_type(pty, memo);
    kill(pty.pid(), SIGTERM);
    EXPECT_EQ(pty.wait_exit(), 128 + SIGTERM);
  }
  EXPECT_EQ(read_file(temp.path / memo.side), "earlier\n");
  const fs::path next = temp.path / ("QD" + today("%y%m%d") + ".NE1");
  EXPECT_NE(read_file(next).find(memo.kept), std::string::npos);
  fs::remove(next);
  fs::remove(temp.path / "KV_KEPT.TMP");

  // An editor open with nothing changed: no side file, and the program still ends on the signal.
  {
    PtyRun pty;
    start(pty);
    pty.send("w");
    ASSERT_TRUE(pty.wait_for_text("Ｄaily Ｍemo")) << pty.screen_text();
    pty.send("\r");
    ASSERT_TRUE(pty.wait_for_text("f･1:Date")) << pty.screen_text();
    kill(pty.pid(), SIGHUP);
    EXPECT_EQ(pty.wait_exit(), 128 + SIGHUP);
  }
  EXPECT_FALSE(fs::exists(next));
  EXPECT_FALSE(fs::exists(temp.path / "KV_KEPT.TMP"));

  // A link planted at the side file's name is never written through.
  fs::remove(temp.path / memo.side);
  fs::create_symlink(temp.path / "target", temp.path / memo.side);
  {
    PtyRun pty;
    start(pty);
    open_and_type(pty, memo);
    kill(pty.pid(), SIGTERM);
    EXPECT_EQ(pty.wait_exit(), 128 + SIGTERM);
  }
  EXPECT_FALSE(fs::exists(temp.path / "target"));
  EXPECT_NE(read_file(next).find(memo.kept), std::string::npos) << "the text went to the next name";
}

TEST_F(EndOnSignal, OnTheMenuTheProgramEndsAtOnceAndGivesTheTerminalBack) {
  PtyRun pty;
  start(pty);
  kill(pty.pid(), SIGTERM);
  EXPECT_EQ(pty.wait_exit(), 128 + SIGTERM);
  const std::string out = pty.output();
  EXPECT_NE(out.substr(out.size() - 40).find("\x1b[?1049l"), std::string::npos);
  EXPECT_FALSE(fs::exists(temp.path / "KV_KEPT.TMP"));
}
