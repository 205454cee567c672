/*
 * Turns the argument vector into a CommandLine by way of getopt_long, and renders the same option
 * table as usage text. read_command_line builds getopt's table from kOptions, passes each option
 * it reads to take_value for storing and, in whole mode, ends with check_combinations, which also
 * picks the frontend. An error does not stop the scan: the first message is kept and reading goes
 * on, so --help and --version are noticed even after a bad option. The scan runs on getopt's
 * global variables, so two readings must not overlap.
 */
#include "host/command_line.h"

#include <getopt.h>

#include <cstring>
#include <memory>

#include "platform/clock.h"

namespace {

// Rows are found by id, so their order matters only for the usage text. Each OptionId needs a row,
// because most callers of spec_of use the result without a null check. The array is static, which
// keeps the pointers stored in GivenOption valid.
constexpr OptionSpec kOptions[] = {
    {OptionId::window, "window", 0, OptionValue::none, OptionGroup::frontend, "--window",
     "the 640x400 picture in a window, scaled by a whole factor"},
    {OptionId::headless, "headless", 0, OptionValue::none, OptionGroup::frontend, "--headless",
     "no screen: a key script and a virtual clock, for tests and screenshots"},
    {OptionId::heap, "heap", 0, OptionValue::required, OptionGroup::option, "--heap BYTES",
     "the memory budget (default 600000)"},
    {OptionId::dump_text, "dump-text", 0, OptionValue::required, OptionGroup::option, "--dump-text FILE",
     "at the end, the text screen as UTF-8"},
    {OptionId::dump_cells, "dump-cells", 0, OptionValue::required, OptionGroup::option, "--dump-cells FILE",
     "at the end, the cell code and attribute byte of every cell"},
    {OptionId::dump_png, "dump-png", 0, OptionValue::required, OptionGroup::option, "--dump-png FILE",
     "at the end, the 640x400 picture"},
    {OptionId::help, "help", 'h', OptionValue::none, OptionGroup::option, "--help, -h", "this text"},
    {OptionId::version, "version", 0, OptionValue::none, OptionGroup::option, "--version", "the version"},
    {OptionId::agenda, "agenda", 0, OptionValue::optional, OptionGroup::command, "--agenda [DAYS]",
     "today's schedule (or DAYS days from today) as UTF-8 lines"},
    {OptionId::export_ics, "export-ics", 0, OptionValue::required, OptionGroup::command, "--export-ics FILE",
     "the schedule and the repeating events as an iCalendar file"},
    {OptionId::import_ics, "import-ics", 0, OptionValue::required, OptionGroup::command, "--import-ics FILE",
     "the events of an iCalendar file added to the schedule"},
    {OptionId::sync, "sync", 0, OptionValue::required, OptionGroup::command, "--sync DIR",
     "the schedule and a vdir (one .ics file per item, as vdirsyncer keeps\n"
     "a CalDAV calendar) brought in step both ways"},
    {OptionId::keys, "keys", 0, OptionValue::required, OptionGroup::script, "--keys SCRIPT",
     "keys to type: text as it stands, and the words\n"
     "{ENTER} {ESC} {TAB} {BS} {UP} {DOWN} {LEFT} {RIGHT} {ROLLUP} {ROLLDOWN}\n"
     "{INS} {DEL} {HOME} {HELP} {F1}..{F10} {S-F1}..{S-F10} {SHIFT} {/SHIFT}\n"
     "{WAIT s} {MOVE x y} {CLICK x y} {RCLICK x y} {DUMP name}"},
    {OptionId::clock, "clock", 0, OptionValue::required, OptionGroup::script,
     "--clock \"YYYY-MM-DD HH:MM:SS\"", "where the virtual clock starts"},
    {OptionId::dump_dir, "dump-dir", 0, OptionValue::required, OptionGroup::script, "--dump-dir DIR",
     "where {DUMP name} writes name.txt, name.cells and name.png"},
};

constexpr std::size_t kUsageColumn = 22;  // where the right column of the usage text starts

// An empty text is not a number. That also keeps a lone "-" after --agenda from passing as a
// negative number, since the part behind the dash is empty.
bool all_digits(const char* text) {
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

// The length is checked before any arithmetic, so the digit limit bounds the value; leading zeros
// count towards it. *value is left untouched on failure.
bool parse_number(const std::string& text, std::size_t max_digits, std::size_t* value) {
  if (text.size() > max_digits || !all_digits(text.c_str())) return false;
  std::size_t v = 0;
  for (char c : text) v = v * 10 + static_cast<std::size_t>(c - '0');
  *value = v;
  return true;
}

const OptionSpec* spec_of(OptionId id) {
  for (const OptionSpec& o : kOptions)
    if (o.id == id) return &o;
  return nullptr;
}

std::string dashed(const OptionSpec& o) { return std::string("--") + o.name; }

// getopt_long's code of a long option: its id above the codes of the short options.
constexpr int kFirstCode = 256;

// What getopt_long refused ('?'): a value given to an option that takes none (optopt is the
// option's code), an unknown short option (its letter) or an unknown or ambiguous long one (0).
std::string trouble_with(const char* word, int option_code) {
  // Codes from 256 up belong to long options: "--headless=1" arrives with optopt 256, which is id
  // 0, and gives "--headless takes no value".
  if (option_code >= kFirstCode)
    return dashed(*spec_of(static_cast<OptionId>(option_code - kFirstCode))) + " takes no value";
  if (option_code != 0) return std::string("unknown option -") + static_cast<char>(option_code);
  std::string name = word;
  // Cut at the equals sign, so "--foo=3" is reported as --foo.
  if (const std::size_t eq = name.find('='); eq != std::string::npos) name.resize(eq);
  return "unknown option " + name;
}

// Stores the value of an option; false with *error for a malformed one.
bool take_value(CommandLine& line, const OptionSpec& o, const std::string& value, std::string* error) {
  HostOptions& h = line.host;
  switch (o.id) {
    case OptionId::keys:
      h.keys = value;
      return true;
    case OptionId::dump_text:
      h.dump_text = value;
      return true;
    case OptionId::dump_cells:
      h.dump_cells = value;
      return true;
    case OptionId::dump_png:
      h.dump_png = value;
      return true;
    case OptionId::dump_dir:
      h.dump_dir = value;
      return true;
    case OptionId::clock:
      // has_clock is set only for a text that parses; check_combinations relies on it to demand
      // --headless.
      if (parse_clock_text(value.c_str(), &h.clock_us)) {
        h.has_clock = true;
        return true;
      }
      *error = "--clock needs \"YYYY-MM-DD HH:MM:SS\"";
      return false;
    case OptionId::heap:
      if (parse_number(value, 12, &h.heap_bytes)) {
        h.has_heap = true;
        return true;
      }
      *error = "--heap needs a number of bytes";
      return false;
    case OptionId::agenda: {
      std::size_t days = 0;
      // --agenda without a number keeps the default of 1 day from CommandLine.
      if (value.empty()) return true;
      // Three digits are enough for 366. "0" and "367" fail the range, "1000" already fails the
      // length.
      if (parse_number(value, 3, &days) && days >= 1 && days <= kLongestAgendaDays) {
        line.days = static_cast<int>(days);
        return true;
      }
      *error = "--agenda takes a number of days from 1 to 366";
      return false;
    }
    case OptionId::export_ics:
    case OptionId::import_ics:
    case OptionId::sync:
      // read_command_line also comes here with an empty value when the value is missing
      // altogether, to get this message.
      if (value.empty()) {
        *error = dashed(o) + (o.id == OptionId::sync ? " needs a directory" : " needs a file name");
        return false;
      }
      line.file = value;
      return true;
    case OptionId::headless:
    case OptionId::window:
    case OptionId::help:
    case OptionId::version:
      return true;
  }
  return true;
}

// OneShotKind::none doubles as the answer "this option is not a command".
OneShotKind command_of(OptionId id) {
  switch (id) {
    case OptionId::agenda:
      return OneShotKind::agenda;
    case OptionId::export_ics:
      return OneShotKind::export_ics;
    case OptionId::import_ics:
      return OneShotKind::import_ics;
    case OptionId::sync:
      return OneShotKind::sync;
    default:
      return OneShotKind::none;
  }
}

// The rules between the options, once every option has been read.
bool check_combinations(CommandLine& line, std::string* error) {
  bool headless = false, window = false, has_keys = false;
  const OptionSpec* other = nullptr;  // the first option a command cannot take
  for (const GivenOption& g : line.given) {
    const OptionId id = g.option->id;
    headless |= id == OptionId::headless;
    window |= id == OptionId::window;
    has_keys |= id == OptionId::keys;
    // --clock, --help and --version are the options that may accompany a command; the first other
    // one is remembered for the message.
    if (other == nullptr && command_of(id) == OneShotKind::none && id != OptionId::clock &&
        id != OptionId::help && id != OptionId::version)
      other = g.option;
  }
  if (line.command != OneShotKind::none) {
    if (other != nullptr) {
      *error = dashed(*other) + " cannot be used with --agenda, --export-ics, --import-ics or --sync";
      return false;
    }
    // Commands return before the frontend rules, so --agenda with --clock is accepted although
    // --clock otherwise needs --headless. The frontend keeps its default here.
    return true;
  }
  if (headless && window) {
    *error = "--headless and --window exclude each other";
    return false;
  }
  HostOptions& h = line.host;
  h.frontend = headless ? FrontendKind::headless : window ? FrontendKind::window : FrontendKind::terminal;
  if (!headless && (has_keys || h.has_clock || !h.dump_dir.empty())) {
    *error = "--keys, --clock and --dump-dir need --headless";
    return false;
  }
  return true;
}

}  // namespace

std::span<const OptionSpec> command_line_options() { return kOptions; }

// Expects the program name in args[0], which getopt skips. Whatever *line held before is
// discarded.
bool read_command_line(const std::vector<std::string>& args, CommandLine* line, CommandLineCheck check) {
  *line = CommandLine{};
  // getopt_long works on C strings it may not keep: copies that live as long as the reading.
  std::vector<std::unique_ptr<char[]>> words;
  std::vector<char*> argv;
  for (const std::string& a : args) {
    words.push_back(std::make_unique<char[]>(a.size() + 1));
    // The extra byte copies the terminating NUL. The buffers stay where they are when words grows,
    // so the pointers in argv remain valid.
    std::memcpy(words.back().get(), a.c_str(), a.size() + 1);
    argv.push_back(words.back().get());
  }
  // A null pointer ends argv as it does for main; argc does not count it.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());

  std::vector<option> table;
  std::string short_options = "-:";  // words in order (1), a missing value reported as ':'
  for (const OptionSpec& o : kOptions) {
    const int has_arg = o.value == OptionValue::none       ? no_argument
                        : o.value == OptionValue::required ? required_argument
                                                           : optional_argument;
    // Ids start at 0, so without the offset --window (id 1) would return 1, the code that stands
    // for an operand. With a null flag pointer getopt_long returns this code itself.
    table.push_back({o.name, has_arg, nullptr, static_cast<int>(o.id) + kFirstCode});
    if (o.short_name != 0) short_options += o.short_name;
  }
  table.push_back({nullptr, 0, nullptr, 0});

  std::string error;
  auto fail = [&](const std::string& why) {
    if (error.empty()) error = why;
  };
  // Keeps getopt from printing messages of its own; errors leave through line->error.
  opterr = 0;
  optind = 0;  // a fresh scan
  for (;;) {
    const int c = getopt_long(argc, argv.data(), short_options.c_str(), table.data(), nullptr);
    if (c == -1) break;
    // An operand standing before "--" comes back as code 1 with the word in optarg, so options
    // after it are still read.
    if (c == 1) {
      line->operands.push_back(optarg);
      continue;
    }
    if (c == '?') {
      // For a long option optind has already moved past the word, which is therefore at optind -
      // 1. In a cluster of short options it may not have moved yet, but then optopt holds the
      // letter and the word is not used.
      fail(trouble_with(argv[optind - 1], optopt));
      continue;
    }
    const OptionSpec* o = nullptr;
    if (c == ':') {
      o = optopt >= kFirstCode ? spec_of(static_cast<OptionId>(optopt - kFirstCode)) : nullptr;
      if (o == nullptr) {
        fail("unknown option " + std::string(argv[optind - 1]));
      } else if (o->id == OptionId::export_ics || o->id == OptionId::import_ics || o->id == OptionId::sync ||
                 o->id == OptionId::clock || o->id == OptionId::heap) {
        // These options have wording of their own for a bad value. take_value is run on an empty
        // one just to fetch it: "--heap" as the last word gives "--heap needs a number of bytes".
        // The other options would accept an empty value and yield no message.
        std::string why;
        take_value(*line, *o, "", &why);
        fail(why);
      } else {
        fail(dashed(*o) + " needs a value");
      }
      continue;
    }
    // 'h' is the one short option in the table; another would need its own mapping here, as its
    // code lies below kFirstCode.
    o = c == 'h' ? spec_of(OptionId::help) : spec_of(static_cast<OptionId>(c - kFirstCode));
    std::string value = optarg != nullptr ? optarg : "";
    // DAYS of --agenda may also stand apart: a following word counts only when it is a number.
    // A negative number there is a word of the program's own (the agenda refuses it as neither
    // days nor a configuration), not a cluster of short options.
    if (o->id == OptionId::agenda && optarg == nullptr && optind < argc) {
      // getopt takes an optional value only when it is joined with "=". Since operands are
      // returned in order and argv is not permuted, argv[optind] really is the next word, and
      // advancing optind consumes it.
      const char* next = argv[optind];
      // Any number is taken as DAYS, even one out of range: "--agenda 400" ends in the range error
      // and does not leave 400 as an operand.
      if (all_digits(next))
        value = argv[optind++];
      else if (next[0] == '-' && all_digits(next + 1))
        line->operands.push_back(argv[optind++]);
    }
    // Recorded before the value is checked, and with the separate DAYS word already merged in, so
    // "--agenda 7" is later passed on as "--agenda=7".
    line->given.push_back({o, value});
    if (o->id == OptionId::help) line->help = true;
    if (o->id == OptionId::version) line->version = true;
    const OneShotKind command = command_of(o->id);
    if (command != OneShotKind::none) {
      if (line->command != OneShotKind::none)
        fail("only one of --agenda, --export-ics, --import-ics and --sync at a time");
      line->command = command;
    }
    std::string why;
    // Values are stored as they are met, so a repeated option such as --heap overwrites the
    // earlier value.
    if (!take_value(*line, *o, value, &why)) fail(why);
  }
  // What is left after "--" is taken unread, even words that begin with a dash.
  for (int i = optind; i < argc; ++i) line->operands.push_back(argv[i]);
  // Skipped after an earlier error, which would hide its message anyway. With each_option it never
  // runs, so host.frontend stays at its default whatever was given.
  if (error.empty() && check == CommandLineCheck::whole) check_combinations(*line, &error);
  line->error = error;
  return error.empty();
}

std::string option_usage(OptionGroup group) {
  std::string text;
  for (const OptionSpec& o : kOptions) {
    if (o.group != group) continue;
    std::string left = std::string("  ") + o.usage;
    // Pads to column 22: "  --heap BYTES" is 14 characters and gets 8 spaces. The --clock text is
    // longer than the column, so it gets 3 spaces and its help starts further right.
    left += std::string(left.size() < kUsageColumn ? kUsageColumn - left.size() : 3, ' ');
    text += left;
    for (const char* p = o.help; *p != '\0'; ++p) {
      text += *p;
      // Continuation lines are indented to the same column as the help text.
      if (*p == '\n') text += std::string(kUsageColumn, ' ');
    }
    text += '\n';
  }
  return text;
}

std::vector<std::string> given_options_as_words(const CommandLine& line, bool without_keys) {
  std::vector<std::string> words;
  for (const GivenOption& g : line.given) {
    if (without_keys && g.option->id == OptionId::keys) continue;
    std::string word = dashed(*g.option);
    // A required value keeps its "=" even when empty, so "--keys=" cannot swallow the next word.
    // An optional one is left off when empty, giving plain "--agenda". Operands are not part of
    // the result.
    if (g.option->value != OptionValue::none && (g.option->value == OptionValue::required || !g.value.empty()))
      word += "=" + g.value;
    words.push_back(word);
  }
  return words;
}
