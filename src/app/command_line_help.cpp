/*
 * Builds the program's help, version and bad-option texts and writes them to a stream the caller
 * picks. The help is fixed text around option lines fetched from the option table at each call, so
 * a changed option shows up here by itself, while the prose has to be edited by hand.
 */
#include "app/command_line_help.h"

#include "host/command_line.h"

namespace {

constexpr char kUsageHead[] =
    "usage: korvex [--window | --headless [script options]] [options] [CONFIGURATION [1]]\n"
    "\n"
    "Korvex is a full-screen program menu and personal scheduler. A user starts it through kv,\n"
    "which runs the program chosen in the menu and then brings the menu back.\n"
    "\n";

// Plain text that nothing ties to the code it describes: the exit codes, keys and search order
// must be kept in step by hand. The start benchmarks, for one, expect exit code 3.
constexpr char kUsageTail[] =
    "Arguments:\n"
    "  CONFIGURATION       the configuration file (default KV_DATA.DAT); kv's restart line gives\n"
    "                      it, and with it the menu comes back as it was left\n"
    "  1                   keep the window choices of the last run\n"
    "\n"
    "The data directory is the directory of CONFIGURATION, else of KV_DATA.DAT, each looked for\n"
    "in the current directory and then along PATH. When neither is found, the data are kept in\n"
    "$XDG_DATA_HOME/korvex (~/.local/share/korvex when XDG_DATA_HOME is not set), made when the\n"
    "first file is saved. The data files are Shift-JIS text.\n"
    "\n"
    "Keys: a digit starts its entry, the cursor keys choose one and RETURN starts it; F1-F10 and\n"
    "Shift+F1-F10 the function keys; HELP = End or F11; ROLL UP = PageDown, ROLL DOWN = PageUp;\n"
    "HOME CLR = Home; INS = Insert; DEL = Delete; ESC or Q quits. The mouse (when MOUSE is ON):\n"
    "clicks on the entries, the panels, their title bars and the function-key labels.\n"
    "\n"
    "Exit codes: 0 a program was chosen (kv runs KV_EXE.BAT), 1 quit, 2 a bad option,\n"
    "3 the key script was used up while the menu waited for a key.\n";

// The option lines come from the one option table (host/command_line.cpp).
void print_group(std::FILE* out, const char* title, OptionGroup group) {
  // The title brings its own line end and nothing is added after the group, so the spacing between
  // groups rests on what option_usage returns.
  std::fputs(title, out);
  std::fputs(option_usage(group).c_str(), out);
}

}  // namespace

void print_usage(std::FILE* out) {
  std::fputs(kUsageHead, out);
  // Written apart from print_group because the "(none)" line stands for giving no option.
  std::fputs("Frontends:\n  (none)              in this terminal, 80x25 or larger\n", out);
  std::fputs(option_usage(OptionGroup::frontend).c_str(), out);
  print_group(out, "Options:\n", OptionGroup::option);
  print_group(out, "Commands that print or convert and end, instead of the menu:\n", OptionGroup::command);
  print_group(out, "Script options (with --headless):\n", OptionGroup::script);
  std::fputs(kUsageTail, out);
}

// With program "korvex" and error "bad option" the first line is "korvex: bad option". The error
// is passed as an argument, not as the format, so a percent sign in it prints unchanged.
void print_command_line_error(std::FILE* out, const char* program, const std::string& error) {
  std::fprintf(out, "%s: %s\nTry '%s --help' for more information.\n", program, error.c_str(), program);
}

void print_version(std::FILE* out, const char* version) { std::fprintf(out, "korvex %s\n", version); }
