#pragma once
// Runs a piece of work in a child process that is killed with SIGKILL at its n-th system call
// stop (the entry or the exit of a call), as a kill -9 or a crash would stop the program there.
// The child is traced with ptrace, so the program needs no hook of its own.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

enum class KillRun {
  finished,  // the work was done before the n-th stop
  killed,    // the child was killed at the n-th stop
  untraced,  // tracing is not allowed here
};

inline KillRun run_killed_at(int n, const std::function<void()>& work) {
  const pid_t child = fork();
  if (child < 0) return KillRun::untraced;
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(3);
    raise(SIGSTOP);
    work();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFSTOPPED(status)) return KillRun::untraced;
  // An exec in the work (a program run by its path) stops as an event, not as a SIGTRAP.
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
  int stops = 0;
  int pass_signal = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, pass_signal) != 0) break;
    pass_signal = 0;
    if (waitpid(child, &status, 0) < 0) break;
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 3 ? KillRun::untraced : KillRun::finished;
    if (WIFSIGNALED(status)) return KillRun::killed;
    if (!WIFSTOPPED(status)) continue;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass_signal = (status >> 16) != 0 ? 0 : WSTOPSIG(status);
      continue;
    }
    if (++stops == n) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return KillRun::killed;
    }
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return KillRun::killed;
}

// Runs work in a traced child and calls change (in this process) when the child enters its
// first system call number nr, the child held there until change returns: another program
// acting at that moment of the work. True when the change was made and the child then ended.
inline bool run_changed_at_call(long nr, const std::function<void()>& work, const std::function<void()>& change) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(3);
    raise(SIGSTOP);
    work();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFSTOPPED(status)) return false;
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
  bool changed = false;
  int pass_signal = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, pass_signal) != 0) break;
    pass_signal = 0;
    if (waitpid(child, &status, 0) < 0) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) return changed && WIFEXITED(status);
    if (!WIFSTOPPED(status)) continue;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass_signal = (status >> 16) != 0 ? 0 : WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (!changed && ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) > 0 &&
        info.op == PTRACE_SYSCALL_INFO_ENTRY && static_cast<long>(info.entry.nr) == nr) {
      change();
      changed = true;
    }
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return false;
}
