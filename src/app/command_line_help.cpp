#include "app/command_line_help.h"

namespace {

constexpr char kUsage[] =
    "usage: korvex [--window | --headless [script options]] [options] [CONFIGURATION [1]]\n"
    "\n"
    "Korvex is a full-screen program menu and personal scheduler. A user starts it through kv,\n"
    "which runs the program chosen in the menu and then brings the menu back.\n"
    "\n"
    "Frontends:\n"
    "  (none)              in this terminal, 80x25 or larger\n"
    "  --window            the 640x400 picture in a window, scaled by a whole factor\n"
    "  --headless          no screen: a key script and a virtual clock, for tests and screenshots\n"
    "Options:\n"
    "  --heap BYTES        the memory budget (default 600000)\n"
    "  --dump-text FILE    at the end, the text screen as UTF-8\n"
    "  --dump-cells FILE   at the end, the cell code and attribute byte of every cell\n"
    "  --dump-png FILE     at the end, the 640x400 picture\n"
    "  --help, -h          this text\n"
    "  --version           the version\n"
    "Commands that print or convert and end, instead of the menu:\n"
    "  --agenda [DAYS]     today's schedule (or DAYS days from today) as UTF-8 lines\n"
    "  --export-ics FILE   the schedule and the repeating events as an iCalendar file\n"
    "  --import-ics FILE   the events of an iCalendar file added to the schedule\n"
    "  --sync DIR          the schedule and a vdir (one .ics file per item, as vdirsyncer keeps\n"
    "                      a CalDAV calendar) brought in step both ways\n"
    "Script options (with --headless):\n"
    "  --keys SCRIPT       keys to type: text as it stands, and the words\n"
    "                      {ENTER} {ESC} {TAB} {BS} {UP} {DOWN} {LEFT} {RIGHT} {ROLLUP} {ROLLDOWN}\n"
    "                      {INS} {DEL} {HOME} {HELP} {F1}..{F10} {S-F1}..{S-F10} {SHIFT} {/SHIFT}\n"
    "                      {WAIT s} {MOVE x y} {CLICK x y} {RCLICK x y} {DUMP name}\n"
    "  --clock \"YYYY-MM-DD HH:MM:SS\"   where the virtual clock starts\n"
    "  --dump-dir DIR      where {DUMP name} writes name.txt, name.cells and name.png\n"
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
    "Keys: a digit or the cursor keys choose an entry, RETURN starts it; F1-F10 and Shift+F1-F10\n"
    "the function keys; HELP = End or F11; ROLL UP = PageDown, ROLL DOWN = PageUp;\n"
    "HOME CLR = Home; INS = Insert; DEL = Delete; ESC or Q quits. The mouse (when MOUSE is ON):\n"
    "clicks on the entries, the panels, their title bars and the function-key labels.\n"
    "\n"
    "Exit codes: 0 a program was chosen (kv runs KV_EXE.BAT), 1 quit, 2 a bad option,\n"
    "3 the key script was used up while the menu waited for a key.\n";

}  // namespace

HelpRequest help_request(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--") break;
    if (args[i] == "--help" || args[i] == "-h") return HelpRequest::usage;
    if (args[i] == "--version") return HelpRequest::version;
  }
  return HelpRequest::none;
}

void print_usage(std::FILE* out) { std::fputs(kUsage, out); }

void print_version(std::FILE* out, const char* version) { std::fprintf(out, "korvex %s\n", version); }
