/*
 * Turns a terminfo entry into the record of what the terminal can do, and picks a colour mode from
 * that record and the environment. describe_terminal finds the entry for TERM and hands it to
 * capabilities_from_entry, which refuses a terminal the screen cannot be drawn on and otherwise
 * fills the record. colour_mode_of is a separate step that needs the record already filled. On a
 * refusal the caller's record stays as it was and only the refusal text is set.
 */
#include "host/terminal/terminal_capabilities.h"

#include <cstdlib>
#include <cstring>

#include "host/terminal/terminfo.h"

namespace {

// Positions in the entry's list of boolean flags, which terminfo keeps in a fixed order.
constexpr int kFlagGeneric = 6, kFlagHardcopy = 7;

bool contains(const char* text, const char* part) { return text && std::strstr(text, part) != nullptr; }

// A capability that is absent and one that is empty both come back as an empty string, so callers
// need only test empty().
std::string string_of(const TerminfoEntry& e, TerminfoString s) {
  const std::optional<std::string_view> v = e.string(s);
  return v ? without_padding(*v) : std::string();
}

// The cursor addressing the screen writer writes: CSI row ; column H, both counted from 1.
bool is_csi_cursor_address(const std::string& cup) {
  // For example "\x1b[%i%p1%d;%p2%dH" passes: %i makes the parameters count from 1, and the row
  // (p1) stands before the column (p2). A form that sends the column first fails on p1 < p2.
  const std::size_t p1 = cup.find("%p1%d"), p2 = cup.find("%p2%d");
  return cup.rfind("\x1b[", 0) == 0 && !cup.empty() && cup.back() == 'H' && cup.find("%i") != std::string::npos &&
         p1 != std::string::npos && p2 != std::string::npos && p1 < p2;
}

struct KeyCapability {
  TerminfoString capability;
  KeyPress key;
};

// n counts from 0, so 0 is f1 and 9 is f10; this relies on the function keys being consecutive in
// MachineKey.
constexpr KeyPress function_key(int n) {
  return machine_key(static_cast<MachineKey>(static_cast<int>(MachineKey::f1) + n));
}

// PageDown is ROLL UP and PageUp ROLL DOWN, End is HELP, as the keys sit on the machine's keyboard.
constexpr KeyCapability kKeyCapabilities[] = {
    {TerminfoString::kcuu1, machine_key(MachineKey::up)},
    {TerminfoString::kcud1, machine_key(MachineKey::down)},
    {TerminfoString::kcub1, machine_key(MachineKey::left)},
    {TerminfoString::kcuf1, machine_key(MachineKey::right)},
    {TerminfoString::kich1, machine_key(MachineKey::ins)},
    {TerminfoString::kdch1, machine_key(MachineKey::del)},
    {TerminfoString::knp, machine_key(MachineKey::roll_up)},
    {TerminfoString::kpp, machine_key(MachineKey::roll_down)},
    {TerminfoString::khome, machine_key(MachineKey::home_clr)},
    {TerminfoString::kend, machine_key(MachineKey::help)},
    {TerminfoString::kf1, function_key(0)},
    {TerminfoString::kf10, function_key(9)},
};

}  // namespace

bool capabilities_from_entry(const TerminfoEntry& e, const std::string& term, TerminalCapabilities* caps,
                             std::string* refusal) {
  // An entry may hold fewer flags than the index asks for; a flag beyond its end counts as not
  // set.
  const auto flag = [&e](int i) { return static_cast<std::size_t>(i) < e.flags.size() && e.flags[i]; };
  const std::string cup = string_of(e, TerminfoString::cup);
  if (flag(kFlagHardcopy) || flag(kFlagGeneric) || cup.empty()) {
    *refusal = "the terminal \"" + term + "\" (TERM) cannot show the screen: it has no cursor addressing";
    return false;
  }
  if (!is_csi_cursor_address(cup)) {
    *refusal = "the terminal \"" + term + "\" (TERM) addresses its cursor in a form korvex does not write";
    return false;
  }
  // Built apart from *caps and moved there at the end. Every default of the record is overwritten
  // below, so nothing of the assumed xterm-like terminal survives.
  TerminalCapabilities c;
  c.enter_screen = string_of(e, TerminfoString::smcup);
  c.leave_screen = string_of(e, TerminfoString::rmcup);
  // Strings that undo each other are kept only as a pair: with one missing, the terminal would be
  // switched into a state it could not be brought back from. The cursor and wrap pairs below
  // follow the same rule.
  if (c.enter_screen.empty() || c.leave_screen.empty()) c.enter_screen.clear(), c.leave_screen.clear();
  c.clear = string_of(e, TerminfoString::clear);
  if (c.clear.empty()) c.clear = "\x1b[H\x1b[J";
  c.hide_cursor = string_of(e, TerminfoString::civis);
  c.show_cursor = string_of(e, TerminfoString::cnorm);
  if (c.hide_cursor.empty() || c.show_cursor.empty()) c.hide_cursor.clear(), c.show_cursor.clear();
  c.wrap_off = string_of(e, TerminfoString::rmam);
  c.wrap_on = string_of(e, TerminfoString::smam);
  if (c.wrap_off.empty() || c.wrap_on.empty()) c.wrap_off.clear(), c.wrap_on.clear();
  const int32_t colours = e.number(TerminfoNumber::colors);
  // A colour count is of use only with a way to set the colour, so without setaf the terminal
  // counts as having none.
  c.colours = colours > 0 && e.string(TerminfoString::setaf) ? colours : 0;
  c.column_address = !string_of(e, TerminfoString::hpa).empty();
  c.mouse = e.string(TerminfoString::kmous).has_value();
  // The cursor's shape where the description names it (Ss), or on a terminal that behaves as
  // xterm does (its mouse reports and alternate screen); the Linux console would take the
  // sequence for a change of its keyboard lights, and a vt100 would show its last letter.
  c.cursor_shape = e.has_extended("Ss") || (c.mouse && c.enter_screen.find("\x1b[?1049h") != std::string::npos);
  for (const KeyCapability& k : kKeyCapabilities) {
    const std::string s = string_of(e, k.capability);
    // One-byte strings are left out, a lone ESC among them, since it also begins the other
    // sequences.
    if (s.size() >= 2 && s[0] == '\x1b') c.keys.emplace_back(s, k.key);
  }
  for (int n = 1; n <= 8; ++n) {
    // n = 1 gives kf2 with f2 and n = 8 gives kf9 with f9, which needs kf2 to kf9 to be
    // consecutive; kf1 and kf10 come from the table.
    const std::string s = string_of(e, static_cast<TerminfoString>(static_cast<int>(TerminfoString::kf2) + n - 1));
    if (s.size() >= 2 && s[0] == '\x1b') c.keys.emplace_back(s, function_key(n));
  }
  *caps = std::move(c);
  return true;
}

bool describe_terminal(const TerminalEnvironment& env, TerminalCapabilities* caps, std::string* refusal) {
  if (!env.term || !*env.term) {
    *refusal = "TERM is not set, so the terminal is not known (run with --headless where there is none)";
    return false;
  }
  const std::string term = env.term;
  TerminfoEntry entry;
  switch (find_terminfo(term, terminfo_directories(env.terminfo, env.home, env.terminfo_dirs), &entry)) {
    case TerminfoLookup::not_found:
      *refusal = "no terminfo description of the terminal \"" + term + "\" (TERM) was found";
      return false;
    case TerminfoLookup::malformed:
      *refusal = "the terminfo description of the terminal \"" + term + "\" (TERM) cannot be read";
      return false;
    case TerminfoLookup::found:
      break;
  }
  return capabilities_from_entry(entry, term, caps, refusal);
}

ColourMode colour_mode_of(const TerminalCapabilities& caps, const char* term, const char* colorterm,
                          const char* no_color) {
  // Tested first, so COLORTERM cannot bring colour to a terminal whose record has none.
  if ((no_color && *no_color) || caps.colours <= 0) return ColourMode::monochrome;
  if (contains(colorterm, "truecolor") || contains(colorterm, "24bit") || caps.colours >= 0x1000000)
    return ColourMode::truecolor;
  if (caps.colours >= 256) return ColourMode::palette256;
  // The console's name must be tested before the count of 8 below, which would otherwise claim it.
  // Counts between the steps fall to the lower one: 88 colours give ansi16, 4 give monochrome.
  if (caps.colours >= 16 || (term && std::strcmp(term, "linux") == 0)) return ColourMode::ansi16;
  if (caps.colours >= 8) return ColourMode::ansi8;
  return ColourMode::monochrome;
}
