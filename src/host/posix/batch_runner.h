#pragma once
// The batch runner of the kv wrapper: runs KV_EXE.BAT (and KV_EXE2.BAT) line by line with DOS
// meanings. ECHO OFF/ON/text, ":" labels and REM are handled here, "X:" selects a drive, "CD"
// changes one drive's current directory, PAUSE waits for a key, "KV args" ends the file and asks
// for a restart of the menu, "KV_EXE2 args" goes on in KV_EXE2.BAT of the same directory with
// %1..%9 bound. %0-%9 are substituted in every line. Every other line runs in the host directory
// of the current DOS directory: a plain command (words and nothing the interpreter would read
// otherwise) starts directly, any other line goes to the command interpreter (COMSPEC, else
// /bin/sh, with -c); either way one process is started per line. A line whose program could not be
// started (exit status 126 or 127) is reported and waits for a key, so that the error stays
// readable before the menu comes back (unless the session leaves that wait to the menu). The line that turns
// echo off is not echoed, and the menu's erasing of echoed lines is skipped when nothing was echoed: a launch
// file that starts with ECHO OFF prints nothing of its own.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "host/posix/dos.h"
#include "platform/language.h"

// Waits until the child process pid has ended and returns its waitpid status. kv's waiter rings
// the schedule's alarms meanwhile.
using ChildWaiter = std::function<int(pid_t pid)>;

struct BatchSession {
  DosDrives dos;
  bool echo = true;
  // Output of ECHO, prompts and messages, as Shift-JIS bytes; the default writes UTF-8 to stdout.
  std::function<void(const std::string& sjis)> print;
  // Waits for one key (PAUSE); the default reads one byte of the terminal in raw mode.
  std::function<void()> wait_key;
  // While the default wait_key waits: called before the first look for the key and each time
  // the milliseconds it returns have passed without one (-1: no limit). kv rings the alarms
  // that fall in the wait.
  std::function<int()> while_key_waits;
  // Runs one command line (UTF-8) in a host directory and returns its exit status; the default is
  // run_batch_command with wait_child.
  std::function<int(const std::string& command, const std::string& host_dir)> run_command;
  // How the default run_command waits for its process; empty = a plain blocking wait.
  ChildWaiter wait_child;
  // Reads a batch file's bytes whole; false when it cannot be read (or must not be: kv's reader
  // refuses any file but the one the menu wrote, and says why). The default reads the file.
  std::function<bool(const std::string& host_path, std::string* bytes)> read_file;
  // False when the menu that comes back waits for a key of its own: a command that did not start
  // is then reported without a wait, so that one failure asks for one key.
  bool wait_after_failed_start = true;
  // The language of the runner's own messages (a wrong drive, a command that did not start, the
  // pause): kv gives it the menu's language.
  Language language = Language::english;
};

struct BatchOutcome {
  bool restart = false;                // a "KV" line was reached
  std::vector<std::string> arguments;  // its arguments
  bool missing = false;                // the batch file could not be opened
};

// Installs the default print, wait_key and run_command where they are empty.
void batch_session_defaults(BatchSession& session);
// Runs the batch file at host_path with the given parameters (%0 = parameters[0], ...).
BatchOutcome run_batch_file(BatchSession& session, const std::string& host_path,
                            const std::vector<std::string>& parameters);
// A batch file's bytes as lines in DOS text mode: CR LF reads as LF, a Ctrl-Z ends the text, a
// last line without its line feed counts.
std::vector<std::string> batch_text_lines(const std::string& bytes);
// Substitutes %0-%9 (and %% as one %) in a line.
std::string substitute_parameters(const std::string& line, const std::vector<std::string>& parameters);
// Splits a command tail at blanks and tabs.
std::vector<std::string> split_arguments(const std::string& tail);
// Runs argv[0] (a path) with the arguments in host directory dir (empty = here) and waits; the
// runner ignores Ctrl-C meanwhile. Returns the exit status, 128 + signal, or -1 when no process started.
int run_and_wait(const std::vector<std::string>& argv, const std::string& dir);
// Runs argv[0] (a path) as run_and_wait does, handing it the write end of a pipe in the
// environment variable notice_variable, and waits until the program writes its exit code there
// as its last act (its process may still be ending: *ending is then that process, for
// reap_process) or until it ends without doing so (its exit status; *ending is -1).
// The rest of the program's word after the code byte goes to *word_rest when given.
int run_until_notice(const std::vector<std::string>& argv, const char* notice_variable, pid_t* ending,
                     std::string* word_rest = nullptr);
// Waits for a process that run_until_notice left ending; nothing for -1.
void reap_process(pid_t pid);
// Runs a host command line through COMSPEC (or /bin/sh) with -c in dir; an empty command
// starts the interpreter interactively. Interrupts reach the child only. Returns its status.
int run_command_interpreter(const std::string& command, const std::string& dir);
// True when the command interpreter would take line as nothing but words separated by blanks:
// no quote, escape, redirection, pipe, separator, substitution, variable, pattern, comment,
// tilde, assignment or reserved word. Such a line means the same when it is started directly.
bool is_plain_command(const std::string& line);
// Runs one batch command line (UTF-8) in dir with a single process: a plain command is looked
// up along PATH and started directly, falling back to the interpreter (which then gives its own
// message for a name it cannot run); every other line goes to the interpreter. wait (empty = a
// blocking wait) waits for the process. Returns the exit status as run_and_wait does.
int run_batch_command(const std::string& line, const std::string& dir, const ChildWaiter& wait = {});
// Shift-JIS to UTF-8 for the host terminal and the command interpreter; bytes that do not
// convert are passed on unchanged.
std::string sjis_to_utf8_lossy(const std::string& sjis);
