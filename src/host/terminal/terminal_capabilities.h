#pragma once
// What the terminal can do, as the terminal frontend uses it: taken from the terminal's terminfo
// description where terminfo says it (the alternate screen, cursor visibility, wrap, colours,
// column moves, the mouse, the keys' sequences), and from the program's own knowledge where it
// has nothing (truecolor through COLORTERM, the SGR form of mouse reports, the cursor's shape on
// xterm-like terminals, ambiguous widths). A plain record: every part of the frontend reads it.
#include <string>
#include <utility>
#include <vector>

#include "host/terminal/terminal_colours.h"
#include "platform/keyboard.h"

struct TerminfoEntry;

struct TerminalCapabilities {
  // The defaults are an xterm-like terminal (what a test's writer assumes).
  std::string enter_screen = "\x1b[?1049h";  // smcup; empty: no alternate screen
  std::string leave_screen = "\x1b[?1049l";  // rmcup
  std::string clear = "\x1b[H\x1b[2J";       // clear: what leaving a terminal without rmcup ends with
  std::string hide_cursor = "\x1b[?25l";     // civis; empty: the cursor is left as it is
  std::string show_cursor = "\x1b[?25h";     // cnorm
  std::string wrap_off = "\x1b[?7l";         // rmam; empty: the terminal's wrap is left alone
  std::string wrap_on = "\x1b[?7h";          // smam
  int colours = 256;                         // colors; 0 for a terminal without colours
  bool column_address = true;                // hpa: a move along a row as CSI n G
  bool mouse = true;                         // kmous: the terminal reports the mouse when asked
  bool cursor_shape = true;                  // the cursor's shape is set with CSI n SP q
  // Key sequences of the description (cursor and editing keys, f･1 to f･10) that start with ESC,
  // for the key decoder to know before its own table.
  std::vector<std::pair<std::string, KeyPress>> keys;
};

// The environment the description is looked up with (null: unset).
struct TerminalEnvironment {
  const char* term = nullptr;
  const char* terminfo = nullptr;
  const char* home = nullptr;
  const char* terminfo_dirs = nullptr;
};

// Reads TERM's terminfo description into *caps. False with a one-line *refusal when the screen
// cannot be shown there: TERM unset, no description or one that cannot be read, a hardcopy or
// generic terminal (dumb), no cursor addressing, or cursor addressing of another form than the
// CSI row;column H that the frontend writes.
bool describe_terminal(const TerminalEnvironment& env, TerminalCapabilities* caps, std::string* refusal);
// The same for an entry already read.
bool capabilities_from_entry(const TerminfoEntry& entry, const std::string& term, TerminalCapabilities* caps,
                             std::string* refusal);

// The colour mode for the terminal: NO_COLOR (set, not empty) and a terminal without colours are
// monochrome; COLORTERM truecolor/24bit is truecolor on any terminal with colours; then the
// description's count: 256 or more, 16 (and the Linux console, whose description says 8 but
// which shows 16 text colours), 8.
ColourMode colour_mode_of(const TerminalCapabilities& caps, const char* term, const char* colorterm,
                          const char* no_color);
