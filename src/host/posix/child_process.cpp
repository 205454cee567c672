/*
 * Starts one command through the interpreter in a forked child and turns its end into a single
 * status. A close-on-exec pipe tells the parent whether the exec took place: the child writes its
 * errno there only on failure. The parent reads that pipe first, then reaps the child, with
 * terminal signals ignored from before the fork until it returns.
 */
#include "host/posix/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "host/posix/child_signals.h"

namespace {

// waitpid that sends SIGTERM once when the child outlives its time limit (0 = none).
void wait_for_child(pid_t pid, int* wstatus, long time_limit_s) {
  if (time_limit_s <= 0) {
    while (waitpid(pid, wstatus, 0) < 0 && errno == EINTR) {
    }
    return;
  }
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  bool told = false;
  // Polls every 50 ms because a blocking waitpid could not notice the limit. After the single
  // SIGTERM the loop goes on until the child is reaped, however long it takes to end.
  for (;;) {
    const pid_t done = waitpid(pid, wstatus, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!told && now.tv_sec - start.tv_sec >= time_limit_s) {
      kill(pid, SIGTERM);
      told = true;
    }
    const timespec pause{0, 50 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

int run_host_command(const std::string& command, const std::string& dir, bool stdin_from_null,
                     long time_limit_s) {
  const char* comspec = std::getenv("COMSPEC");
  const std::string shell = (comspec && *comspec) ? comspec : "/bin/sh";
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;

  const TerminalSignalsIgnored child_owns_the_signals;

  const pid_t pid = fork();
  if (pid == 0) {
    // Ignored signals and the signal mask survive exec, so without these resets the command would
    // inherit the parent's and not react to Ctrl-C.
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    signal(SIGTSTP, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int err = 0;
    if (!dir.empty() && chdir(dir.c_str()) != 0) {
      err = errno;
    } else {
      if (stdin_from_null) {
        const int fd = open("/dev/null", O_RDONLY);
        if (fd >= 0) dup2(fd, 0), close(fd);
      }
      if (command.empty()) {
        execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
      } else {
        execl(shell.c_str(), shell.c_str(), "-c", command.c_str(), static_cast<char*>(nullptr));
      }
      err = errno;
    }
    (void)!write(report[1], &err, sizeof err);
    // _exit skips the parent's atexit handlers and stdio buffers, which the fork copied.
    _exit(127);
  }
  // Must precede the read: while the parent holds a write end, a successful exec would never read
  // as end of file.
  close(report[1]);
  int status = -1;
  if (pid > 0) {
    int err = 0;
    ssize_t got;
    do got = read(report[0], &err, sizeof err);
    while (got < 0 && errno == EINTR);
    int wstatus = 0;
    wait_for_child(pid, &wstatus, time_limit_s);
    // A full errno means nothing was executed, so a command that itself exits with 127 stays
    // distinct from a failed start.
    if (got == static_cast<ssize_t>(sizeof err))
      status = -1;
    else if (WIFEXITED(wstatus))
      status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
      status = 128 + WTERMSIG(wstatus);
  }
  close(report[0]);
  return status;
}
