#include "host/posix/batch_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/encoding.h"
#include "host/posix/child_signals.h"
#include "host/posix/dos.h"
#include "platform/screen_text.h"

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string trim_right(std::string s) {
  while (!s.empty() && (is_blank(s.back()) || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

// The word a line starts with, for recognising the commands the runner handles itself. A word
// ends at a blank or at one of the characters DOS lets follow a command name directly.
std::string first_word(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && !is_blank(line[i]) && line[i] != '.' && line[i] != '\\' && line[i] != ':' &&
         line[i] != '/')
    ++i;
  // "KV_EXE2.BAT" and "KV.BAT" name the same batch files as "KV_EXE2" and "KV".
  std::string word = upper(line.substr(0, i));
  if (upper(line.substr(i, 4)) == ".BAT" && (i + 4 == line.size() || is_blank(line[i + 4]))) word += ".BAT";
  return word;
}

std::string after_word(const std::string& line, std::size_t word_length) {
  std::size_t i = word_length;
  while (i < line.size() && is_blank(line[i])) ++i;
  return line.substr(i);
}
// Reads a whole file, as far as it is one; false when it cannot be opened.
bool read_whole_file(const std::string& host_path, std::string* bytes) {
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bytes->clear();
  char buffer[4096];
  ssize_t n = 0;
  while (regular && ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
    if (n > 0) bytes->append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return regular;
}

// The runner's own messages, in the menu's language.
constexpr ScreenText kInvalidDrive = "ドライブの指定が違います.\n"_tr;
constexpr ScreenText kInvalidDirectory = "ディレクトリが違います.\n"_tr;
constexpr ScreenText kBatchFileMissing = "バッチファイルがありません.\n"_tr;
constexpr ScreenText kEchoOn = "ECHO は ON です.\n"_tr;
constexpr ScreenText kEchoOff = "ECHO は OFF です.\n"_tr;
constexpr ScreenText kPressAKey = "何かキーを押してください."_tr;
constexpr ScreenText kBadCommand = "コマンドかファイル名が違います.\n"_tr;
constexpr ScreenText kCannotRun = "プログラムを実行できません.\n"_tr;

const char* message(const BatchSession& s, const ScreenText& t) {
  return s.language == Language::english ? t.english : t.japanese;
}

void follow_current_directory(const DosDrives& dos) {
  std::string host = dos_to_host_path(dos, dos_current_directory(dos));
  if (!host.empty() && chdir(host.c_str()) != 0) {
    // The drive's directory vanished; the runner keeps its DOS view and commands run where we are.
  }
}

void select_drive(BatchSession& s, int drive) {
  if (drive < 0 || drive >= s.dos.count() || dos_drive_state(s.dos, drive) == 2) {
    s.print(message(s, kInvalidDrive));
    return;
  }
  s.dos.current_drive = drive;
  follow_current_directory(s.dos);
}

void change_directory(BatchSession& s, const std::string& argument) {
  std::string path = trim_right(argument);
  if (path.empty() || (path.size() == 2 && path[1] == ':')) {
    int drive = path.empty() ? -1 : std::toupper(static_cast<unsigned char>(path[0])) - 'A';
    if (drive >= s.dos.count()) {
      s.print(message(s, kInvalidDrive));
      return;
    }
    s.print(dos_current_directory(s.dos, drive) + "\n");
    return;
  }
  if (!dos_change_directory(s.dos, path)) {
    s.print(message(s, kInvalidDirectory));
    return;
  }
  follow_current_directory(s.dos);
}

std::string prompt(const BatchSession& s) { return dos_current_directory(s.dos) + ">"; }

// The menu's launch files hide the lines echoed before ECHO OFF with an ECHO of "cursor up n
// lines, erase below"; with nothing echoed it would erase the user's own lines instead.
bool erases_echoed_lines(const std::string& text) {
  if (text.size() < 8 || text.compare(0, 2, "\x1b[") != 0) return false;
  std::size_t i = 2;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  return i > 2 && text.substr(i) == "A\x1b[0J";
}

}  // namespace

std::string substitute_parameters(const std::string& line, const std::vector<std::string>& parameters) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '%' && i + 1 < line.size()) {
      char next = line[i + 1];
      if (next >= '0' && next <= '9') {
        std::size_t n = static_cast<std::size_t>(next - '0');
        if (n < parameters.size()) out += parameters[n];
        ++i;
        continue;
      }
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += line[i];
  }
  return out;
}

std::vector<std::string> batch_text_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string current;
  bool open_line = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1a') break;
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (c == '\n') {
      lines.push_back(current);
      current.clear();
      open_line = false;
      continue;
    }
    current += c;
    open_line = true;
  }
  if (open_line) lines.push_back(current);
  return lines;
}

std::vector<std::string> split_arguments(const std::string& tail) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && is_blank(tail[i])) ++i;
    std::size_t start = i;
    while (i < tail.size() && !is_blank(tail[i])) ++i;
    if (i > start) out.push_back(tail.substr(start, i - start));
  }
  return out;
}

std::string sjis_to_utf8_lossy(const std::string& sjis) { return sjis_to_utf8_passing(sjis); }

namespace {

int blocking_wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 0;
  }
  return status;
}

// A directory a child can be started in; one that is gone is left out and the child runs where
// the runner stands.
bool usable_directory(const std::string& dir) {
  struct stat st {};
  return !dir.empty() && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(dir.c_str(), X_OK) == 0;
}

// How a child is started: the directory it runs in (empty: here) and Ctrl-C and Ctrl-\ at
// their defaults, as the runner ignores them while the child runs.
class ChildStart {
 public:
  explicit ChildStart(const std::string& dir) {
    posix_spawn_file_actions_init(&actions_);
    if (usable_directory(dir)) posix_spawn_file_actions_addchdir_np(&actions_, dir.c_str());
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF);
  }
  ~ChildStart() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  ChildStart(const ChildStart&) = delete;
  ChildStart& operator=(const ChildStart&) = delete;

  // Starts path with argv; 0 with *pid, else the error number (the program could not be run).
  int start(const char* path, char* const* argv, pid_t* pid) const {
    return posix_spawn(pid, path, &actions_, &attributes_, argv, environ);
  }
  // The same, saying on stderr why the program could not be started.
  int start_or_report(const char* path, char* const* argv, pid_t* pid) const {
    const int error = start(path, argv, pid);
    if (error != 0) std::fprintf(stderr, "cannot start %s: %s\n", path, std::strerror(error));
    return error;
  }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Starts a child with start (which returns 0 with the pid, or the error that kept the program
// from starting) and waits with wait. The child shares the runner's memory until it runs the
// program (no copy of the runner is made). Ctrl-C belongs to the child while it runs: the
// runner (and the menu behind it) carries on. -1 when no process started.
template <typename Start>
int start_and_wait(const ChildWaiter& wait, Start start) {
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = -1;
  int status = 0;
  {
    const TerminalSignalsIgnored child_owns_the_signals;
    if (start(&pid) == 0) status = wait ? wait(pid) : blocking_wait(pid);
  }
  if (pid < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

std::vector<char*> pointers(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (const std::string& a : strings) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

std::string interpreter() {
  const char* comspec = std::getenv("COMSPEC");
  return comspec != nullptr && comspec[0] != '\0' ? comspec : "/bin/sh";
}

// Interpreters that read a plain command line as its words; another COMSPEC sees every line.
bool interpreter_splits_plainly(const std::string& shell) {
  std::size_t slash = shell.rfind('/');
  std::string name = slash == std::string::npos ? shell : shell.substr(slash + 1);
  for (const char* known : {"sh", "dash", "bash", "ksh", "mksh", "zsh"})
    if (name == known) return true;
  return false;
}

// Where a command name is looked for: the name itself when it holds a slash, else each
// directory of PATH (an empty entry is the current directory), as the interpreter searches.
std::vector<std::string> candidates(const std::string& name) {
  if (name.find('/') != std::string::npos) return {name};
  std::vector<std::string> out;
  for (const std::string& dir : path_directories(PathEntry::empty_is_current))
    out.push_back(dir + "/" + name);
  return out;
}

}  // namespace

int run_and_wait(const std::vector<std::string>& argv, const std::string& dir) {
  std::vector<char*> args = pointers(argv);
  const ChildStart child(dir);
  return start_and_wait({}, [&](pid_t* pid) { return child.start_or_report(args[0], args.data(), pid); });
}

int run_until_notice(const std::vector<std::string>& argv, const char* notice_variable, pid_t* ending,
                     std::string* word_rest) {
  *ending = -1;
  if (word_rest != nullptr) word_rest->clear();
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return run_and_wait(argv, std::string());
  // Only the program started now inherits the write end: it is closed here once it has started.
  fcntl(ends[1], F_SETFD, 0);
  setenv(notice_variable, std::to_string(ends[1]).c_str(), 1);
  std::vector<char*> args = pointers(argv);
  const ChildStart child(std::string{});
  const auto wait_for_notice = [&](pid_t pid) {
    close(ends[1]);
    ends[1] = -1;
    // The word comes in one write, which a pipe delivers whole to one read.
    char word[1024];
    ssize_t n = 0;
    while ((n = read(ends[0], word, sizeof word)) < 0 && errno == EINTR) {
    }
    if (n < 1) return blocking_wait(pid);  // it ended without a word: its own status
    *ending = pid;
    if (word_rest != nullptr) word_rest->assign(word + 1, static_cast<std::size_t>(n - 1));
    return W_EXITCODE(static_cast<unsigned char>(word[0]), 0);
  };
  const int status = start_and_wait(
      wait_for_notice, [&](pid_t* pid) { return child.start_or_report(args[0], args.data(), pid); });
  unsetenv(notice_variable);
  close(ends[0]);
  if (ends[1] >= 0) close(ends[1]);
  return status;
}

void reap_process(pid_t pid) {
  if (pid > 0) blocking_wait(pid);
}

int run_command_interpreter(const std::string& command, const std::string& dir) {
  std::string shell = interpreter();
  if (command.empty()) return run_and_wait({shell}, dir);
  return run_and_wait({shell, "-c", command}, dir);
}

bool is_plain_command(const std::string& line) {
  bool any = false;
  for (unsigned char c : line) {
    if (c >= 0x80 || std::isalnum(c) || is_blank(static_cast<char>(c))) {
      any = any || !is_blank(static_cast<char>(c));
      continue;
    }
    if (std::strchr("-_./,+:@%", c) == nullptr || c == '\0') return false;
    any = true;
  }
  if (!any) return false;
  // Words the interpreter reads as its own grammar or that change the interpreter itself.
  static const char* const kOwnWords[] = {
      "if",      "then",  "else", "elif",     "fi",     "case",   "esac",    "for",      "while",    "until",
      "do",      "done",  "in",   "function", "select", "time",   "exit",    "export",   "readonly", "unset",
      "set",     "shift", "trap", "eval",     "exec",   "return", "break",   "continue", "source",   "alias",
      "unalias", "local", "wait", "read",     "umask",  "ulimit", "command", "type",     "hash",     "times",
      "getopts", "jobs",  "fg",   "bg",       "cd",     "pwd"};
  std::vector<std::string> words = split_arguments(line);
  for (const char* w : kOwnWords)
    if (words[0] == w) return false;
  return true;
}

int run_batch_command(const std::string& line, const std::string& dir, const ChildWaiter& wait) {
  const std::string shell = interpreter();
  const std::vector<std::string> shell_argv = {shell, "-c", line};
  std::vector<char*> shell_args = pointers(shell_argv);
  std::vector<std::string> words;
  std::vector<std::string> paths;
  if (interpreter_splits_plainly(shell) && is_plain_command(line)) {
    words = split_arguments(line);
    paths = candidates(words[0]);
  }
  std::vector<char*> args = pointers(words);
  const ChildStart child(dir);
  const int code = start_and_wait(wait, [&](pid_t* pid) {
    for (const std::string& p : paths) {
      struct stat st {};
      if (stat(p.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) continue;
      const int error = child.start(p.c_str(), args.data(), pid);
      if (error == 0) return 0;
      // A name not found here is looked for further; any other failure (no permission, not a
      // program) is the interpreter's to report in its own words.
      if (error != ENOENT && error != ENOTDIR) break;
    }
    return child.start_or_report(shell_args[0], shell_args.data(), pid);
  });
  return code < 0 ? 127 : code;  // without an interpreter the line is a command not found
}

void batch_session_defaults(BatchSession& s) {
  if (!s.print) {
    s.print = [](const std::string& sjis) {
      std::string utf8 = sjis_to_utf8_lossy(sjis);
      std::fwrite(utf8.data(), 1, utf8.size(), stdout);
      std::fflush(stdout);
    };
  }
  if (!s.wait_key) {
    s.wait_key = [meanwhile = s.while_key_waits] {
      std::fflush(stdout);
      termios saved{};
      const bool terminal = isatty(STDIN_FILENO) != 0;
      if (terminal) {
        tcgetattr(STDIN_FILENO, &saved);
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
      }
      // One byte, or the end of the input (no key can come there: the wait is over).
      for (;;) {
        const int timeout_ms = meanwhile ? meanwhile() : -1;
        pollfd in{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&in, 1, timeout_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;
        unsigned char c = 0;
        ssize_t n;
        while ((n = read(STDIN_FILENO, &c, 1)) < 0 && errno == EINTR) {
        }
        break;
      }
      if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    };
  }
  if (!s.read_file) s.read_file = read_whole_file;
  if (!s.run_command) {
    ChildWaiter wait = s.wait_child;
    s.run_command = [wait](const std::string& command, const std::string& host_dir) {
      return run_batch_command(command, host_dir, wait);
    };
  }
}

BatchOutcome run_batch_file(BatchSession& s, const std::string& first_path,
                            const std::vector<std::string>& first_parameters) {
  batch_session_defaults(s);
  BatchOutcome outcome;
  std::string path = first_path;
  std::vector<std::string> parameters = first_parameters;
  // Starting a batch file without CALL hands control over for good, so KV_EXE2 replaces the
  // running file rather than nesting in it.
  for (;;) {
    std::string bytes;
    if (!s.read_file(path, &bytes)) {
      outcome.missing = true;
      s.print(message(s, kBatchFileMissing));
      return outcome;
    }
    const std::vector<std::string> lines = batch_text_lines(bytes);
    s.echo = true;        // every batch file starts with echo on
    bool echoed = false;  // a line was echoed since the last erasing of echoed lines
    bool chained = false;
    for (const std::string& raw : lines) {
      std::string line = substitute_parameters(raw, parameters);
      std::size_t start = 0;
      while (start < line.size() && is_blank(line[start])) ++start;
      line = line.substr(start);
      bool quiet = false;
      if (!line.empty() && line[0] == '@') {
        quiet = true;
        line = line.substr(1);
      }
      if (line.empty() || line[0] == ':') continue;
      std::string word = first_word(line);
      // ECHO with a redirection or a pipe is left to the command interpreter, which knows them.
      const bool own_echo = word == "ECHO" && line.find_first_of("<>|") == std::string::npos;
      const bool echo_off =
          own_echo && line.size() > 4 && is_blank(line[4]) && upper(trim_right(line.substr(5))) == "OFF";
      if (s.echo && !quiet && !echo_off) {
        s.print("\n" + prompt(s) + trim_right(line) + "\n");
        echoed = true;
      }
      if (word == "REM") continue;
      if (own_echo) {
        if (line.size() == 4) {
          s.print(message(s, s.echo ? kEchoOn : kEchoOff));
          continue;
        }
        std::string text = line.substr(5);  // the separator after ECHO is not printed
        std::string verb = upper(trim_right(text));
        if (echo_off) {
          s.echo = false;
        } else if (is_blank(line[4]) && verb == "ON") {
          s.echo = true;
        } else if (erases_echoed_lines(text)) {
          if (echoed) s.print(text + "\n");
          echoed = false;
        } else {
          s.print(text + "\n");
        }
        continue;
      }
      std::string trimmed = trim_right(line);
      if (trimmed.size() == 2 && trimmed[1] == ':' && std::isalpha(static_cast<unsigned char>(trimmed[0]))) {
        select_drive(s, std::toupper(static_cast<unsigned char>(trimmed[0])) - 'A');
        continue;
      }
      if (word == "CD" || word == "CHDIR") {
        change_directory(s, after_word(line, word.size()));
        continue;
      }
      if (word == "PAUSE") {
        s.print(message(s, kPressAKey));
        s.wait_key();
        s.print("\n");
        continue;
      }
      if (word == "KV" || word == "KV.BAT") {
        outcome.restart = true;
        outcome.arguments = split_arguments(after_word(line, word.size()));
        return outcome;
      }
      if (word == "KV_EXE2" || word == "KV_EXE2.BAT") {
        std::vector<std::string> next = {"KV_EXE2"};
        for (std::string& a : split_arguments(after_word(line, word.size()))) next.push_back(a);
        parameters = next;
        path = host_directory_of(path) + "/KV_EXE2.BAT";
        chained = true;
        break;
      }
      std::string host_dir = dos_to_host_path(s.dos, dos_current_directory(s.dos));
      const int status = s.run_command(sjis_to_utf8_lossy(trimmed), host_dir);
      if (status == 126 || status == 127) {
        // The interpreter's message is on the screen; it stays there until a key.
        s.print(message(s, status == 127 ? kBadCommand : kCannotRun));
        if (s.wait_after_failed_start) {
          s.print(message(s, kPressAKey));
          s.wait_key();
          s.print("\n");
        }
      }
    }
    if (!chained) return outcome;
  }
}
