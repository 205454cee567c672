#pragma once
// kv learns that the menu has ended from its exit word on a pipe it hands over: the menu writes
// it last, after the terminal is restored and the launch file is written, so kv can start the
// chosen program while the system is still tearing the menu's process down. A menu that dies
// without writing it closes the pipe by dying, and kv then takes the process's status.
//
// The word is one write of at most a few hundred bytes (so it arrives whole): the exit code as
// one byte, then a line "NAME DEVICE INODE" for each launch file the menu wrote in this run, and
// "REFERENCE YYYY/MM/DD HH:MM" when it ran a schedule program reference, and "FAILED" when it
// ends on a fault of its own.
#include <string>

#include "platform/dos_state.h"

// The environment variable that carries the pipe's write end (a descriptor number).
constexpr const char* kExitNoticeVariable = "KORVEX_DONE_FD";
// The variable through which kv tells the next start of the menu the minute of the program
// reference that the last run ran ("YYYY/MM/DD HH:MM").
constexpr const char* kReferenceRunVariable = "KORVEX_REFERENCE_RUN";

struct ExitNotice {
  int fd = -1;  // the pipe's write end, or -1 when no one waits for the notice
};

// Takes the pipe named in the environment: the variable is removed and the descriptor is closed
// in every program the menu starts, so that none of them sees either. Only an open pipe is taken.
ExitNotice take_exit_notice();
// Writes the exit word, the exit code's low byte and the files handed to kv, and closes the
// pipe; nothing when there is none. failed: the program ends on a fault of its own (its memory
// budget ran out), not by the user's quit, whatever its code; the word then has a line "FAILED".
void give_exit_notice(ExitNotice& notice, int code, const HandedFiles& handed = {}, bool failed = false);
// True when the exit word after its code byte says that the program failed.
bool exit_word_says_failed(const std::string& text);

// The exit word after its code byte as text, and back: lines that are not "NAME DEVICE INODE"
// with a plain name and two decimal numbers give nothing.
std::string handed_files_text(const HandedFiles& handed);
HandedFiles parse_handed_files(const std::string& text);
