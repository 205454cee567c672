#pragma once
// The command line of korvex, read once from one table of options with getopt_long. The same
// table gives the option lines of `korvex --help`, tells kv which options take a value, and
// serves the iCalendar helper. "--opt VALUE" and "--opt=VALUE" both work; "--" ends the
// options (what follows is the program's own arguments, even when it starts with "-").
//
// Adding an option: a row in kOptions (command_line.cpp) with its help text, a case in
// read_command_line that stores its value, and the rule of what it cannot be used with.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The longest agenda, in days.
constexpr int kLongestAgendaDays = 366;

// The frontend the program runs in.
enum class FrontendKind : uint8_t { terminal, headless, window };

// The commands that print or convert and end instead of the menu.
enum class OneShotKind : uint8_t { none, agenda, export_ics, import_ics, sync };

enum class OptionId : uint8_t {
  headless,
  window,
  keys,
  clock,
  heap,
  dump_text,
  dump_cells,
  dump_png,
  dump_dir,
  agenda,
  export_ics,
  import_ics,
  sync,
  help,
  version,
};

// Where an option's line stands in the usage text.
enum class OptionGroup : uint8_t { frontend, option, command, script };

enum class OptionValue : uint8_t { none, required, optional };

struct OptionSpec {
  OptionId id;
  const char* name;  // the long name without "--"
  char short_name;   // 0 for none
  OptionValue value;
  OptionGroup group;
  const char* usage;  // the left column of the usage text ("--heap BYTES")
  const char* help;   // its right column; a line break continues under it
};

// Every option of korvex, in the order of the usage text.
std::span<const OptionSpec> command_line_options();

// The host options: frontend, virtual clock, allocation budget and dumps.
struct HostOptions {
  FrontendKind frontend = FrontendKind::terminal;
  std::string keys;
  bool has_clock = false;
  int64_t clock_us = 0;  // local-time scale, as Clock
  bool has_heap = false;
  std::size_t heap_bytes = 0;
  std::string dump_text, dump_cells, dump_png, dump_dir;
};

// An option as given, with its value ("" for none).
struct GivenOption {
  const OptionSpec* option = nullptr;
  std::string value;
};

struct CommandLine {
  bool help = false;     // --help or -h before the end of the options
  bool version = false;  // --version
  HostOptions host;
  OneShotKind command = OneShotKind::none;
  int days = 1;                       // --agenda DAYS
  std::string file;                   // --export-ics FILE, --import-ics FILE, --sync DIR
  std::vector<std::string> operands;  // the program's own arguments, in order
  std::vector<GivenOption> given;     // every option, in order, as it was given
  std::string error;                  // the first thing wrong, for "korvex: <error>"
};

// How much read_command_line checks: everything (korvex), or each option alone (kv, which
// passes the options on and leaves their combination to korvex).
enum class CommandLineCheck : uint8_t { whole, each_option };

// Reads args (args[0] is the program name) into *line. False with line->error set for an unknown
// option, a missing or malformed value, or (whole) options that exclude each other; help and
// version are set all the same when they were given, and the caller asks for them first.
bool read_command_line(const std::vector<std::string>& args, CommandLine* line,
                       CommandLineCheck check = CommandLineCheck::whole);

// The option lines of the usage text, groups as given, each line "  --opt VALUE   text".
std::string option_usage(OptionGroup group);

// The options of line again as words of a command line (what kv passes on to korvex), each
// "--name" followed by its value when it has one; without the key script when without_keys.
std::vector<std::string> given_options_as_words(const CommandLine& line, bool without_keys);
