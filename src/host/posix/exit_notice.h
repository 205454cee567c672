#pragma once
// kv learns that the menu has ended from one byte, the exit code, on a pipe it hands over: the
// menu writes it last, after the terminal is restored and the launch file is written, so kv can
// start the chosen program while the system is still tearing the menu's process down. A menu
// that dies without writing it closes the pipe by dying, and kv then takes the process's status.

// The environment variable that carries the pipe's write end (a descriptor number).
constexpr const char* kExitNoticeVariable = "KORVEX_DONE_FD";

struct ExitNotice {
  int fd = -1;  // the pipe's write end, or -1 when no one waits for the notice
};

// Takes the pipe named in the environment: the variable is removed and the descriptor is closed
// in every program the menu starts, so that none of them sees either. Only an open pipe is taken.
ExitNotice take_exit_notice();
// Writes the exit code (its low byte) and closes the pipe; nothing when there is none.
void give_exit_notice(ExitNotice& notice, int code);
