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
#include "support/headless_run.h"
#include "support/kv_handover.h"
#include "support/temp_dir.h"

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
                          << "  if [ " << first_code << " = 0 ]; then\n"
                          << kHandOverLaunchFile << "  fi\n"
                          << "  exit " << first_code << "\nfi\nexit 1\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  // kv speaks the menu's language; these runs read its English messages.
  int run_kv(const std::string& args, std::string* out, const std::string& lang = "en_US.UTF-8") {
    const HeadlessResult r = HeadlessRun(root_ / "data")
                                 .program(root_ / "bin" / "kv")
                                 .not_headless()
                                 .inherit_path()
                                 .env("LANG", lang)
                                 .args(args)
                                 .capture(root_)
                                 .merge_output()
                                 .no_input()
                                 .run();
    *out = r.out;
    return r.exit_code;
  }
  fs::path root_;
};

TEST_F(KvWrapper, RunsTheLaunchFileAfterExitCodeZeroAndRestarts) {
  fake_korvex(0);
  std::string out;
  EXPECT_EQ(run_kv("KV_DATA.DAT", &out), 0);  // the second life quits: kv succeeds
  EXPECT_EQ(read_file(root_ / "log"), "run KV_DATA.DAT\nrun KV_DATA.DAT\n");
  EXPECT_EQ(read_file(root_ / "data" / "marker.txt"), "ran KV_EXE\n");
  EXPECT_NE(out.find("shown by kv"), std::string::npos) << out;
}

// The menu's quit (1) ends kv with success, so that `kv && ...` goes on; any other code of the
// menu is passed on. No launch file runs after either.
TEST_F(KvWrapper, NeverRunsTheLaunchFileAfterAnotherExitCode) {
  const struct {
    int korvex_code;
    int kv_code;
  } cases[] = {{1, 0}, {2, 2}, {3, 3}, {70, 70}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.korvex_code);
    fs::remove(root_ / "once");
    fs::remove(root_ / "log");
    fake_korvex(c.korvex_code);
    std::string out;
    EXPECT_EQ(run_kv("", &out), c.kv_code) << out;
    EXPECT_EQ(read_file(root_ / "log"), "run \n");
    EXPECT_FALSE(fs::exists(root_ / "data" / "marker.txt"));
  }
}

TEST_F(KvWrapper, NeverRunsALaunchFileThatThisRunOfKorvexDidNotWrite) {
  // A leftover of an earlier launch; korvex ends with 0 without writing a new one (it wrote
  // elsewhere), so the leftover must not run again.
  write_file(root_ / "data" / "KV_EXE.BAT", "ECHO OFF\necho stale > marker.txt\nKV\n");
  std::ofstream(root_ / "bin" / "korvex")
      << "#!/bin/sh\necho run >> '" << (root_ / "log").string() << "'\nexit 0\n";
  fs::permissions(root_ / "bin" / "korvex", fs::perms::owner_all);
  std::string out;
  EXPECT_EQ(run_kv("", &out), 1);  // a launch that did not happen is no success
  EXPECT_EQ(read_file(root_ / "log"), "run\n");
  EXPECT_FALSE(fs::exists(root_ / "data" / "marker.txt"));
  EXPECT_NE(out.find("not written by this run"), std::string::npos) << out;
}

TEST_F(KvWrapper, RunsALaunchFileRewrittenWithTheSameBytesAtOnce) {
  // The same entry launched twice in quick succession: the second file is byte for byte the
  // first, rewritten in place within the file system's time resolution, and still runs.
  std::ofstream(root_ / "bin" / "korvex")
      << "#!/bin/sh\n"
      << "n=$(cat count 2>/dev/null || echo 0); n=$((n + 1)); echo $n > count\n"
      << "[ $n -le 2 ] || exit 1\n"
      << "printf 'ECHO OFF\\necho x >> marker.txt\\nKV\\n' > KV_EXE.BAT\n"
      << kHandOverLaunchFile;
  fs::permissions(root_ / "bin" / "korvex", fs::perms::owner_all);
  std::string out;
  EXPECT_EQ(run_kv("", &out), 0) << out;  // the menu quits at last
  EXPECT_EQ(read_file(root_ / "data" / "marker.txt"), "x\nx\n");
}

TEST_F(KvWrapper, ACommandThatDoesNotStartIsShownUntilAKey) {
  std::ofstream(root_ / "bin" / "korvex")
      << "#!/bin/sh\n"
      << "[ -e once ] && exit 1; : > once\n"
      << "printf 'ECHO OFF\\nno_such_program_kv_test\\nKV\\n' > KV_EXE.BAT\n"
      << kHandOverLaunchFile;
  fs::permissions(root_ / "bin" / "korvex", fs::perms::owner_all);
  std::string out;
  EXPECT_EQ(run_kv("", &out), 0);  // the menu quits at last
  EXPECT_NE(out.find("no_such_program_kv_test: not found"), std::string::npos) << out;
  EXPECT_NE(out.find("Bad command or file name\nPress any key to continue . . ."), std::string::npos) << out;
}

TEST_F(KvWrapper, SpeaksTheMenusLanguage) {
  // Under a Japanese or C locale the menu says its pause in Japanese, and so does kv; the same
  // launch file under English gives the English words.
  std::ofstream(root_ / "bin" / "korvex")
      << "#!/bin/sh\n"
      << "[ -e once ] && exit 1; : > once\n"
      << "printf 'ECHO OFF\\nno_such_program_kv_test\\nKV\\n' > KV_EXE.BAT\n"
      << kHandOverLaunchFile;
  fs::permissions(root_ / "bin" / "korvex", fs::perms::owner_all);
  const struct {
    const char* lang;
    const char* bad_command;
    const char* pause;
  } cases[] = {
      {"C.UTF-8", "コマンドかファイル名が違います.\n", "何かキーを押してください."},
      {"ja_JP.UTF-8", "コマンドかファイル名が違います.\n", "何かキーを押してください."},
      {"en_GB.UTF-8", "Bad command or file name\n", "Press any key to continue . . ."},
  };
  for (const auto& c : cases) {
    fs::remove(root_ / "data" / "once");
    std::string out;
    EXPECT_EQ(run_kv("", &out, c.lang), 0) << c.lang;  // the menu is quit at last
    EXPECT_NE(out.find(c.bad_command), std::string::npos) << c.lang << "\n" << out;
    EXPECT_NE(out.find(c.pause), std::string::npos) << c.lang << "\n" << out;
    const bool japanese = c.lang[0] != 'e';
    EXPECT_EQ(out.find("Press any key") == std::string::npos, japanese) << c.lang << "\n" << out;
  }
}

TEST_F(KvWrapper, AFailedStartWaitsOnceWhenTheMenuPausesAfterTheProgram) {
  // The ":S>" line's pause code 3 has the menu that comes back wait for a key: kv then only
  // reports the failure. Code 2, or a line the menu would not take, leaves the wait to kv.
  const struct {
    const char* state;
    bool kv_waits;
  } cases[] = {
      {"0 1 1 0 0 0 0 0 2026 1 0 0 0 3", false},
      {"0 1 1 0 0 0 0 0 2026 1 0 0 0 2", true},
      {"0 1 1 0 0 0 0 0 2026 1 0 0 0 4", true},
      {"0 1 1", true},
  };
  for (const auto& c : cases) {
    fs::remove(root_ / "data" / "once");
    std::ofstream(root_ / "bin" / "korvex")
        << "#!/bin/sh\n"
        << "[ -e once ] && exit 1; : > once\n"
        << "printf 'ECHO OFF\\nECHO x\\n:C1>\\n:C2>\\n:C3>\\n:C4>\\n:C5>\\n:S>" << c.state
        << "\\nno_such_program_kv_test\\nKV KV_DATA.DAT\\n' > KV_EXE.BAT\n"
        << kHandOverLaunchFile;
    fs::permissions(root_ / "bin" / "korvex", fs::perms::owner_all);
    std::string out;
    EXPECT_EQ(run_kv("", &out), 0) << c.state;
    EXPECT_NE(out.find("Bad command or file name\n"), std::string::npos) << c.state << "\n" << out;
    EXPECT_EQ(out.find("Press any key to continue . . .") != std::string::npos, c.kv_waits) << c.state << "\n"
                                                                                            << out;
  }
}

TEST_F(KvWrapper, HelpAndVersionPrintAndExitZero) {
  std::string out;
  EXPECT_EQ(run_kv("--help", &out), 0);
  EXPECT_EQ(out.rfind("usage: kv", 0), 0u) << out;
  EXPECT_NE(out.find("KV_EXE.BAT"), std::string::npos);
  EXPECT_EQ(run_kv("--version", &out), 0);
  EXPECT_EQ(out.rfind("kv (Korvex) ", 0), 0u) << out;
  EXPECT_FALSE(fs::exists(root_ / "log")) << "korvex is not started";
}

TEST_F(KvWrapper, PassesItsOptionsOnAndTheKeyScriptOnlyToTheFirstStart) {
  fake_korvex(0);
  std::string out;
  EXPECT_EQ(run_kv("--heap 700000 --keys x KV_DATA.DAT", &out), 0) << out;  // the second life quits
  EXPECT_EQ(read_file(root_ / "log"),
            "run --heap=700000 --keys=x KV_DATA.DAT\nrun --heap=700000 KV_DATA.DAT\n");
}

TEST_F(KvWrapper, AnUnknownOptionIsRefusedBeforeKorvexStarts) {
  fake_korvex(0);
  std::string out;
  EXPECT_EQ(run_kv("-x", &out), 2);
  EXPECT_EQ(out, "kv: unknown option -x\nTry 'kv --help' for more information.\n");
  EXPECT_FALSE(fs::exists(root_ / "log"));
}

// kv runs only the very file the menu wrote and named in its exit word. The stand-in writes
// its launch file, takes its identity as the menu does, then something happens to the file
// before kv reads it: each case is refused with a message, and nothing of the file runs.
TEST_F(KvWrapper, RunsNoLaunchFileButTheOneTheMenuWroteAndNamed) {
  const struct {
    const char* what;
    const char* after_write;  // shell lines run after the identity is taken
    const char* message;
    bool root_only;
  } cases[] = {
      {"replaced by another file", "printf 'echo evil > marker.txt\\nKV\\n' > evil; mv evil KV_EXE.BAT\n",
       "is not the file korvex wrote", false},
      {"a link to a file of the same text", "cp KV_EXE.BAT real; rm KV_EXE.BAT; ln -s real KV_EXE.BAT\n",
       "is not the file korvex wrote", false},
      {"writable by the group", "chmod 0620 KV_EXE.BAT\n", "only you can write", false},
      {"writable by everyone", "chmod 0602 KV_EXE.BAT\n", "only you can write", false},
      {"a FIFO", "rm KV_EXE.BAT; mkfifo -m 0600 KV_EXE.BAT; id=$(stat -c '%d %i' KV_EXE.BAT)\n",
       "only you can write", false},
      {"gone", "rm KV_EXE.BAT\n", "cannot read", false},
      {"named with no identity", "id=''\n", "not written by this run", false},
      {"owned by another account", "chown 65534 KV_EXE.BAT\n", "only you can write", true},
  };
  for (const auto& c : cases) {
    if (c.root_only && geteuid() != 0) continue;  // only the superuser can give a file away
    fs::remove(root_ / "data" / "marker.txt");
    fs::remove(root_ / "data" / "KV_EXE.BAT");
    fs::remove(root_ / "data" / "real");
    std::ofstream(root_ / "bin" / "korvex")
        << "#!/bin/sh\n"
        << "[ -e once ] && exit 1; : > once\n"
        << "umask 077\n"
        << "printf 'ECHO OFF\\necho ran > marker.txt\\nKV\\n' > KV_EXE.BAT\n"
        << "id=$(stat -c '%d %i' KV_EXE.BAT)\n"
        << c.after_write
        << "if [ -n \"$id\" ]; then printf '\\000KV_EXE.BAT %s\\n' \"$id\"; else printf '\\000'; fi"
           " >&\"$KORVEX_DONE_FD\"\n"
        << "exit 0\n";
    fs::permissions(root_ / "bin" / "korvex", fs::perms::owner_all);
    fs::remove(root_ / "data" / "once");
    std::string out;
    EXPECT_EQ(run_kv("", &out), 1) << c.what << " (0: the menu was started again and quit)";
    EXPECT_FALSE(fs::exists(root_ / "data" / "marker.txt"))
        << c.what << ": " << read_file(root_ / "data" / "marker.txt");
    EXPECT_NE(out.find(c.message), std::string::npos) << c.what << "\n" << out;
  }
  // The same file untouched runs (the cases above fail for their own reason).
  fs::remove(root_ / "data" / "once");
  fs::remove(root_ / "data" / "KV_EXE.BAT");
  std::ofstream(root_ / "bin" / "korvex")
      << "#!/bin/sh\n[ -e once ] && exit 1; : > once\numask 077\n"
      << "printf 'ECHO OFF\\necho ran > marker.txt\\nKV\\n' > KV_EXE.BAT\n"
      << kHandOverLaunchFile;
  std::string out;
  EXPECT_EQ(run_kv("", &out), 0) << out;  // the menu quits at last
  EXPECT_EQ(read_file(root_ / "data" / "marker.txt"), "ran\n") << out;
}

// The second launch file is checked as the first: one replaced after the menu named it does not
// run, and neither does anything after the hand-over to it.
TEST_F(KvWrapper, RunsNoSecondLaunchFileButTheOneTheMenuWrote) {
  for (const bool replaced : {false, true}) {
    fs::remove(root_ / "data" / "once");
    fs::remove(root_ / "data" / "marker.txt");
    std::ofstream(root_ / "bin" / "korvex")
        << "#!/bin/sh\n[ -e once ] && exit 1; : > once\numask 077\n"
        << "printf 'ECHO OFF\\nKV_EXE2 a\\n' > KV_EXE.BAT\n"
        << "printf 'ECHO OFF\\necho ran %%1 > marker.txt\\nKV\\n' > KV_EXE2.BAT\n"
        << "id=$(stat -c '%d %i' KV_EXE.BAT KV_EXE2.BAT)\n"
        << (replaced ? "printf 'echo evil > marker.txt\\n' > evil; mv evil KV_EXE2.BAT\n" : "")
        << "printf '\\000KV_EXE.BAT %s %s\\nKV_EXE2.BAT %s %s\\n' $id >&\"$KORVEX_DONE_FD\"\nexit 0\n";
    fs::permissions(root_ / "bin" / "korvex", fs::perms::owner_all);
    std::string out;
    EXPECT_EQ(run_kv("", &out), replaced ? 1 : 0) << out;
    if (replaced) {
      EXPECT_FALSE(fs::exists(root_ / "data" / "marker.txt")) << read_file(root_ / "data" / "marker.txt");
      EXPECT_NE(out.find("KV_EXE2.BAT is not the file korvex wrote"), std::string::npos) << out;
    } else {
      EXPECT_EQ(read_file(root_ / "data" / "marker.txt"), "ran a\n") << out;
    }
  }
}

// The minute of a schedule program reference that the menu ran, named in its word, goes to the
// next start of the menu, and from it to the one after (the menu passes it on in its own word).
TEST_F(KvWrapper, TellsTheNextMenuTheMinuteOfTheProgramReferenceRun) {
  std::ofstream(root_ / "bin" / "korvex")
      << "#!/bin/sh\n"
      << "n=$(cat count 2>/dev/null || echo 0); n=$((n + 1)); echo $n > count\n"
      << "echo \"$n:$KORVEX_REFERENCE_RUN\" >> seen\n"
      << "[ $n -le 2 ] || exit 1\n"
      << "printf 'ECHO OFF\\nKV\\n' > KV_EXE.BAT; chmod go-w KV_EXE.BAT\n"
      << "printf '\\000KV_EXE.BAT %s %s\\nREFERENCE 2026/12/20 10:00\\n' $(stat -c '%d %i' KV_EXE.BAT) "
         ">&\"$KORVEX_DONE_FD\"\nexit 0\n";
  fs::permissions(root_ / "bin" / "korvex", fs::perms::owner_all);
  std::string out;
  run_kv("", &out);
  EXPECT_EQ(read_file(root_ / "data" / "seen"), "1:\n2:2026/12/20 10:00\n3:2026/12/20 10:00\n") << out;
}

// With the real menu: quitting it is success for kv's shell, a menu that ran out of memory (also
// exit code 1 of the menu) is not.
TEST(KvWithTheMenu, AQuitIsSuccessAMenuOutOfMemoryIsNot) {
  TempDir temp{"kv_menu_"};
  write_file(temp.path / "KV_DATA.DAT", "*** Switch ***\nEND_MENU = OFF\n");  // q quits at once
  const struct {
    int heap;  // 0: the default budget
    const char* keys;
    int kv_code;
    const char* err;
  } cases[] = {{0, "q", 0, ""}, {3000, "{ENTER}", 1, "\xef\xbe\x92\xef\xbe\x93\xef\xbe\x98\xef\xbd\xb0"}};  // ﾒﾓﾘｰ
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessRun kv(temp.path);
    kv.program(KORVEX_KV_BINARY).keys(c.keys).capture().no_input();
    if (c.heap) kv.heap(c.heap);
    const HeadlessResult r = kv.run();
    EXPECT_EQ(r.exit_code, c.kv_code) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

}  // namespace
