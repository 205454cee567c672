// kv: how a user starts Korvex. Runs korvex with the given arguments; when it ends with exit
// code 0 it runs KV_EXE.BAT of the data directory, whose last line ("KV name") starts the loop
// again. Any other exit code ends kv with that code, and KV_EXE.BAT is then never run.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line_help.h"
#include "data/launch_batch.h"
#include "host/command_line.h"
#include "host/encoding.h"
#include "host/posix/batch_runner.h"
#include "host/posix/data_directory.h"
#include "host/posix/dos.h"
#include "host/exit_notice.h"
#include "host/posix/standard_output.h"
#include "host/posix/handed_file.h"
#include "host/posix/locale_language.h"
#include "kv/alarm_watch.h"
#include "platform/clock.h"
#include "platform/screen_text.h"

namespace {

// kv's code for a launch whose file it refused to run, or could not read.
constexpr int kLaunchRefusedCode = 1;


// The exit code by which the menu tells kv that the user quit it.
constexpr int kMenuQuitCode = 1;

constexpr const char* kUsage =
    "usage: kv [korvex options] [CONFIGURATION [1]]\n"
    "\n"
    "Starts the Korvex menu and runs the program chosen in it; when that program ends, the menu\n"
    "comes back on the same page with the same entry highlighted. Quitting the menu ends kv.\n"
    "\n"
    "  CONFIGURATION   the configuration file (default KV_DATA.DAT), looked for in the current\n"
    "                  directory, then along PATH; its directory is the data directory\n"
    "  1               keep the windows as they were (as the menu's own restart does)\n"
    "  korvex options  passed on to every start of korvex (see korvex --help); --keys only to\n"
    "                  the first\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "\n"
    "After each launch kv runs KV_EXE.BAT, which korvex writes into the data directory: ECHO,\n"
    "CD, drive letters, PAUSE and %1..%9 as DOS has them; other lines start as commands (through\n"
    "$COMSPEC or /bin/sh -c where a line needs the interpreter). A command that cannot be\n"
    "started is reported and kv waits for a key. While a launched program runs, kv rings the\n"
    "terminal bell at the alarms of today's schedule.\n"
    "\n"
    "Exit status: 0 after the menu is quit; 1 when kv refuses a launch file (not the one the\n"
    "menu wrote, a link, writable by others); else that of korvex when it ends other than by a\n"
    "launch (1: its memory ran out; 2: a command line or terminal that korvex refuses).\n";

// Why kv runs no launch file (the name of the file goes in for %s), in the menu's language.
constexpr ScreenText kNotWrittenByThisRun =
    "kv: %s は今回の korvex が書いたファイルではないので実行しません\n"_tr;
constexpr ScreenText kNotTheMenusFile =
    "kv: %s は korvex が書いたファイルではありません (リンクか置き換え). 実行しません\n"_tr;
constexpr ScreenText kNotPrivate = "kv: %s は自分だけが書ける自分の通常ファイルではないので実行しません\n"_tr;
constexpr ScreenText kTooLong = "kv: %s は起動ファイルとしては長すぎるので実行しません\n"_tr;
constexpr ScreenText kCannotRead = "kv: %s を読めないので実行しません\n"_tr;

const ScreenText& refusal_text(HandedFileCheck check) {
  switch (check) {
    case HandedFileCheck::not_handed:
      return kNotWrittenByThisRun;
    case HandedFileCheck::not_the_one:
      return kNotTheMenusFile;
    case HandedFileCheck::not_private:
      return kNotPrivate;
    case HandedFileCheck::too_long:
      return kTooLong;
    default:
      return kCannotRead;
  }
}

bool is_file(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
// The korvex program: the one beside this kv first (a build tree, an install prefix), else
// the first along PATH.
std::string find_korvex() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    self[n] = '\0';
    std::string beside = host_directory_of(self) + "/korvex";
    if (is_file(beside) && access(beside.c_str(), X_OK) == 0) return beside;
  }
  return dos_search_path("korvex");
}

// The words of korvex's command line: the options kv was given (the key script only for the
// first start, which uses it up), then the program's own arguments, after a "--" when one of
// them could be taken for an option.
std::vector<std::string> korvex_words(const CommandLine& line, bool first_start,
                                      const std::vector<std::string>& program) {
  std::vector<std::string> words = given_options_as_words(line, !first_start);
  bool dashed = false;
  for (const std::string& word : program) dashed |= !word.empty() && word[0] == '-';
  if (dashed) words.push_back("--");
  words.insert(words.end(), program.begin(), program.end());
  return words;
}

// A launch file is a few hundred bytes; one this long is read whole all the same.
constexpr std::size_t kLongestLaunchFile = std::size_t{64} << 20;

// Runs the menu until it says it has ended; *ending is its process, still to be reaped, and
// *handed the launch files it wrote.
int run_menu(const std::string& binary, const std::vector<std::string>& args, pid_t* ending,
             HandedFiles* handed, bool* failed) {
  std::vector<std::string> argv{binary};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string word_rest;
  int code = run_until_notice(argv, kExitNoticeVariable, ending, &word_rest);
  *handed = parse_handed_files(word_rest);
  *failed = exit_word_says_failed(word_rest);
  return code < 0 ? 127 : code;
}

// Reads a launch file when it is the one the menu handed over, else says why not on stderr.
bool read_launch_file(const HandedFiles& handed, const std::string& host_path, std::string* bytes,
                      Language language) {
  const std::size_t slash = host_path.rfind('/');
  const std::string name = slash == std::string::npos ? host_path : host_path.substr(slash + 1);
  const HandedFileCheck check = read_handed_file(host_path, handed.find(name), kLongestLaunchFile, bytes);
  if (check == HandedFileCheck::ok) return true;
  const ScreenText& why = refusal_text(check);
  const std::string format = sjis_to_utf8(language == Language::english ? why.english : why.japanese);
  std::fprintf(stderr, format.c_str(), host_path.c_str());
  return false;
}

// Waits for the menu's ending process when the scope ends.
struct ReapAtScopeEnd {
  pid_t pid;
  ~ReapAtScopeEnd() { reap_process(pid); }
};

}  // namespace

int main(int argc, char** argv) {
  CommandLine line;
  const bool readable =
      read_command_line(std::vector<std::string>(argv, argv + argc), &line, CommandLineCheck::each_option);
  if (line.help) {
    std::fputs(kUsage, stdout);
    return finish_standard_output("kv");
  }
  if (line.version) {
    std::printf("kv (Korvex) %s\n", KORVEX_VERSION);
    return finish_standard_output("kv");
  }
  if (!readable) {
    print_command_line_error(stderr, "kv", line.error);
    return 2;
  }
  // kv speaks the menu's language: the same choice from the same locale.
  const Language language = language_from_environment();
  std::string korvex = find_korvex();
  if (korvex.empty()) {
    std::fprintf(stderr, "kv: korvex not found beside kv or along PATH\n");
    return 127;
  }
  std::vector<std::string> program = line.operands;
  AlarmWatch alarms;
  // The minute of the schedule's program reference whose launch ended the menu's last run.
  std::string reference_minute;
  // kv --clock (passed on to korvex too): kv's own clock starts there and runs on in real time.
  if (line.host.has_clock) alarms.clock_offset_us = line.host.clock_us - clock_now_us(Clock{});
  for (bool first_start = true;; first_start = false) {
    const std::vector<std::string> run_args = korvex_words(line, first_start, program);
    std::string data_dir = search_data_directory(program).host_directory;
    std::string batch = (data_dir.empty() ? std::string(".") : data_dir) + "/KV_EXE.BAT";
    // The alarm kv rang during the last launch is not sounded again by the menu.
    if (!alarms.last_rung.empty()) setenv(kAlarmRungVariable, alarms.last_rung.c_str(), 1);
    if (!reference_minute.empty()) setenv(kReferenceRunVariable, reference_minute.c_str(), 1);
    // The chosen program starts as soon as the menu has said it is done, while the system may
    // still be tearing the menu's process down; that process is reaped before the menu starts
    // again.
    pid_t menu_ending = -1;
    HandedFiles handed;
    bool failed = false;
    int code = run_menu(korvex, run_args, &menu_ending, &handed, &failed);
    unsetenv(kAlarmRungVariable);
    unsetenv(kReferenceRunVariable);
    reference_minute = handed.reference_minute;
    const ReapAtScopeEnd reap{menu_ending};
    // The menu ends with 1 when the user quits it: for the shell that started kv, that is
    // success. Its other codes (2, a command line or terminal it refuses) are kv's own, and so
    // is the 1 of a menu that failed (its memory ran out).
    if (code == kMenuQuitCode && !failed) return 0;
    if (code != 0) return code;
    // Only the files this run of the menu wrote are run, each checked on the descriptor read.
    std::string first;
    // A launch file refused (or one that vanished) is a launch that failed: the shell hears so.
    if (!read_launch_file(handed, batch, &first, language)) return kLaunchRefusedCode;
    BatchSession session;
    session.language = language;
    session.read_file = [&handed, language](const std::string& path, std::string* bytes) {
      return read_launch_file(handed, path, bytes, language);
    };
    dos_load_drives(session.dos, data_dir);
    alarms.program_arguments = program;
    alarms.loaded = false;  // the menu may have changed the schedule
    session.wait_child = [&alarms](pid_t pid) { return wait_ringing_alarms(alarms, pid); };
    // From the menu's end on, kv keeps the alarms: while a program runs and while kv waits for a
    // key after one (PAUSE, a command that did not start), each moment rung once.
    alarms.rung_up_to = alarm_clock_now_us(alarms);
    session.while_key_waits = [&alarms] { return ring_due_alarms(alarms); };
    // An entry that pauses after its program has the menu wait for a key when it comes back; kv
    // then leaves the wait after a command that did not start to it.
    session.wait_after_failed_start = launch_text_pause_code(first) != 3;
    BatchOutcome outcome = run_batch_file(session, batch, {"KV_EXE"});
    if (outcome.missing) return kLaunchRefusedCode;  // KV_EXE2 or a chained batch file refused or gone
    if (!outcome.restart) return 0;
    program = outcome.arguments;
  }
}
