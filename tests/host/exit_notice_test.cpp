// The menu's word to kv that it has ended: kv goes on as soon as the word comes, a menu that
// ends without it gives its own status, and only a pipe named by kv is ever written to.
#include "host/exit_notice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/posix/batch_runner.h"

namespace {

TEST(ExitNotice, KvGoesOnAtTheWordWhileTheProcessStillRuns) {
  pid_t ending = -1;
  // The child says 3 and then lingers, as a process being torn down would.
  const int code = run_until_notice({"/bin/sh", "-c", "printf '\\003' >&\"$KORVEX_DONE_FD\"; exec sleep 30"},
                                    kExitNoticeVariable, &ending);
  EXPECT_EQ(code, 3);
  ASSERT_GT(ending, 0);
  EXPECT_EQ(kill(ending, 0), 0) << "the word came before the process ended";
  EXPECT_EQ(std::getenv(kExitNoticeVariable), nullptr) << "the variable is kv's only while the menu starts";
  kill(ending, SIGKILL);
  reap_process(ending);
  EXPECT_EQ(kill(ending, 0), -1) << "reaped";
}

TEST(ExitNotice, WithoutTheWordTheProcessesOwnStatusCounts) {
  pid_t ending = 0;
  EXPECT_EQ(run_until_notice({"/bin/sh", "-c", "exit 7"}, kExitNoticeVariable, &ending), 7);
  EXPECT_EQ(ending, -1);
  // A child that dies of a signal: the pipe closes with it.
  EXPECT_EQ(run_until_notice({"/bin/sh", "-c", "kill -TERM $$"}, kExitNoticeVariable, &ending),
            128 + SIGTERM);
  EXPECT_EQ(ending, -1);
  // A program that cannot be started.
  EXPECT_LT(run_until_notice({"/nonexistent/korvex"}, kExitNoticeVariable, &ending), 0);
}

TEST(ExitNotice, OnlyAnOpenPipeIsTakenAndTheVariableGoes) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  setenv(kExitNoticeVariable, std::to_string(ends[1]).c_str(), 1);
  ExitNotice notice = take_exit_notice();
  EXPECT_EQ(notice.fd, ends[1]);
  EXPECT_EQ(std::getenv(kExitNoticeVariable), nullptr);
  EXPECT_TRUE(fcntl(ends[1], F_GETFD) & FD_CLOEXEC) << "programs the menu starts do not inherit it";
  give_exit_notice(notice, 258);
  EXPECT_EQ(notice.fd, -1);
  unsigned char byte = 0;
  EXPECT_EQ(read(ends[0], &byte, 1), 1);
  EXPECT_EQ(byte, 2) << "the exit code's low byte";
  EXPECT_EQ(read(ends[0], &byte, 1), 0) << "and the pipe is closed";
  close(ends[0]);

  const int file = open("/dev/null", O_WRONLY);
  for (const std::string& text :
       {std::to_string(file), std::string("1"), std::string("12x"), std::string(""), std::string("99999")}) {
    setenv(kExitNoticeVariable, text.c_str(), 1);
    ExitNotice none = take_exit_notice();
    EXPECT_EQ(none.fd, -1) << "'" << text << "'";
    EXPECT_EQ(std::getenv(kExitNoticeVariable), nullptr);
    give_exit_notice(none, 0);  // writes nothing anywhere
  }
  close(file);
}

// The word names the launch files the menu wrote; kv takes only well-formed lines of it.
TEST(ExitNotice, TheWordHandsOverTheLaunchFilesWritten) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  setenv(kExitNoticeVariable, std::to_string(ends[1]).c_str(), 1);
  ExitNotice notice = take_exit_notice();
  HandedFiles handed;
  handed.set("KV_EXE.BAT", FileStamp{true, 2049, 1234567, 0, 0});
  handed.set("KV_EXE2.BAT", FileStamp{true, 18446744073709551615ull, 7, 0, 0});
  handed.set("GONE.BAT", FileStamp{});  // never written: not named
  handed.reference_minute = "2026/12/20 10:00";
  give_exit_notice(notice, 0, handed);
  char word[256];
  const ssize_t n = read(ends[0], word, sizeof word);
  close(ends[0]);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(word, static_cast<std::size_t>(n)),
            std::string(1, '\0') +
                "KV_EXE.BAT 2049 1234567\nKV_EXE2.BAT 18446744073709551615 7\nREFERENCE 2026/12/20 10:00\n");
  const HandedFiles back = parse_handed_files(std::string(word + 1, static_cast<std::size_t>(n - 1)));
  ASSERT_NE(back.find("KV_EXE2.BAT"), nullptr);
  EXPECT_EQ(back.find("KV_EXE2.BAT")->device, 18446744073709551615ull);
  EXPECT_EQ(back.find("KV_EXE.BAT")->inode, 1234567u);
  EXPECT_EQ(back.find("GONE.BAT"), nullptr);
  EXPECT_EQ(back.reference_minute, "2026/12/20 10:00");
  for (const char* bad : {"REFERENCE 2026/1/20 10:00\n", "REFERENCE 2026/12/20 10:00 x\n", "REFERENCE\n"})
    EXPECT_EQ(parse_handed_files(bad).reference_minute, "") << bad;

  for (const char* bad : {"KV_EXE.BAT 1\n", "KV_EXE.BAT 1 2 3\n", "KV_EXE.BAT -1 2\n", "KV_EXE.BAT 1 0x2\n",
                          "../KV_EXE.BAT 1 2\n", "KV_EXE.BAT 1 99999999999999999999999\n"})
    EXPECT_EQ(parse_handed_files(bad).find("KV_EXE.BAT"), nullptr) << bad;
}

}  // namespace
