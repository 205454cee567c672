#include "data/configuration.h"

#include <strings.h>

#include <climits>
#include <cstring>
#include <string>

#include "data/side_files.h"

namespace {

int decimal_value(const char* text) {
  // A plain decimal conversion: leading blanks, an optional sign, digits up to the first
  // non-digit; anything else reads as 0. Large numbers stop growing instead of overflowing.
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long long value = 0;
  while (*p >= '0' && *p <= '9') {
    if (value < INT_MAX) value = value * 10 + (*p - '0');
    ++p;
  }
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(negative ? -value : value);
}

// One read of the configuration file: at most 79 bytes, the line feed kept. The buffer is
// cleared before each read, so a byte position past the end of a short line reads as 0.
struct ConfigLine {
  char bytes[82] = {};
  int length = 0;   // bytes read (a NUL byte inside a line ends it here)
  int content = 0;  // bytes before the line feed
  bool at_end = false;

  bool is_empty_line() const { return !at_end && length == 1 && bytes[0] == '\n'; }
  bool is_header(char section) const { return bytes[0] == '*' && bytes[4] == section; }
  char at(int i) const { return i >= 0 && i < 82 ? bytes[i] : '\0'; }
  // The bytes after position pos up to the line feed; empty when pos is at or past the end.
  const char* rest_after(int pos, int* n) const {
    int start = pos + 1;
    *n = start < content ? content - start : 0;
    return *n > 0 ? bytes + start : "";
  }
};

bool read_config_line(DosFile& file, ConfigLine& line) {
  std::memset(line.bytes, 0, sizeof line.bytes);
  line.at_end = !file.read_line(line.bytes, 80);
  line.length = static_cast<int>(std::strlen(line.bytes));
  line.content = line.length > 0 && line.bytes[line.length - 1] == '\n' ? line.length - 1 : line.length;
  return !line.at_end;
}

template <std::size_t N>
void assign_rest(FixedText<N>& field, const ConfigLine& line, int pos) {
  int n = 0;
  const char* rest = line.rest_after(pos, &n);
  field.assign(rest, static_cast<std::size_t>(n));
}

// The launch marks of a bracket line and the length of its title: the text after the first
// "]" less one byte for the line feed, three for each plain mark and four for "-%".
int apply_launch_marks(const ConfigLine& line, LaunchFlags& flags, const char** title) {
  const char* text = line.bytes;
  int mark_length = line.length - line.content;
  struct Mark {
    const char* text;
    bool LaunchFlags::*flag;
  };
  static constexpr Mark kMarks[] = {{"-?", &LaunchFlags::ask_options},
                                    {"-@", &LaunchFlags::pause},
                                    {"-$", &LaunchFlags::resident},
                                    {"-&", &LaunchFlags::password}};
  for (const Mark& mark : kMarks) {
    if (std::strstr(text, mark.text) != nullptr) {
      flags.*mark.flag = true;
      mark_length += 3;
    }
  }
  if (const char* fep = std::strstr(text, "-%")) {
    flags.fep_mode = static_cast<int16_t>(decimal_value(fep + 2));
    mark_length += 4;
  } else {
    flags.fep_mode = -1;
  }
  const char* bracket = std::strchr(text, ']');
  if (bracket == nullptr) {
    // A bracket line without "]" has an empty title.
    *title = "";
    return 0;
  }
  *title = bracket + 1;
  int after = line.length - static_cast<int>(bracket + 1 - text);
  int t = after - mark_length;
  return t > 0 ? t : 0;
}

// The directory and command lines after a bracket line (and its comment). The line left in
// the buffer is not looked at again.
void read_tail(DosFile& file, ConfigLine& line, FixedText<38>& directory, FixedText<38>& command) {
  if (line.bytes[0] == '<') {
    assign_rest(directory, line, 0);
    read_config_line(file, line);
  }
  if (line.bytes[0] == '/') assign_rest(command, line, 0);
}

void read_switch_block(DataContext& ctx, DosFile& file, ConfigLine& line) {
  Settings& s = ctx.model.settings;
  while (read_config_line(file, line) && !line.is_empty_line()) {
    const char* equals =
        static_cast<const char*>(std::memchr(line.bytes, '=', static_cast<std::size_t>(line.length)));
    if (equals == nullptr) continue;
    int value_length = 0;
    const char* value_start = line.rest_after(static_cast<int>(equals - line.bytes) + 1, &value_length);
    // The value without its line feed, zero-padded so that its first bytes can be tested.
    char value[82] = {};
    std::memcpy(value, value_start, static_cast<std::size_t>(value_length));
    auto text = [&](auto& field) { field.assign(value, static_cast<std::size_t>(value_length)); };
    bool off = value[0] == 'O';

    if (line.at(5) == 'H' && !off) s.saver_delay = decimal_value(value);  // CRT_SHUT, then go on
    if (line.at(2) == 'R') {                                              // FIRST_B
      if (!off) s.advance_alarm = static_cast<int16_t>(decimal_value(value));
    } else if (line.at(7) == '1') {  // WINDOW_1
      s.window1_calendar = value[0] == 'C';
    } else if (line.at(7) == '2') {  // WINDOW_2
      s.window2_help = value[0] == 'H';
    } else if (line.at(7) == '3') {  // WINDOW_3
      s.window3_sysinfo = value[0] == 'I';
    } else if (line.at(6) == 'P') {  // EJ_DISP
      for (int k = 0; k < 6; ++k) s.english[k] = value[k] == 'E';
    } else if (line.at(2) == 'H') {  // SCH_OLD
      s.old_schedule_by_day = value[0] == 'D';
    } else if (line.at(1) == 'D') {  // CD_BACK
      s.cd_back = value[1] == 'N';
    } else if (line.at(6) == '2') {  // TM_12/24
      s.clock_12h = value[0] == '1';
    } else if (line.at(1) == 'U') {  // FUNC5/10
      s.fkeys_ten = value[0] == '1';
    } else if (line.at(5) == 'I') {  // CRT_DISP
      if (value[1] == 'N') {
        s.saver_kind = 1;
      } else if (value[4] >= 'A' && value[4] <= 'C') {
        s.saver_kind = static_cast<int16_t>(2 + value[4] - 'A');
      }
    } else if (line.at(3) == 'R') {  // RETRACT
      if (value[0] == 'E') {
        s.retract = 2;
      } else if (value[1] == 'N') {
        s.retract = 1;
      }
    } else if (line.at(7) == 'N') {  // TM_SECON
      if (value[1] == 'F') s.clock_seconds = false;
    } else if (line.at(5) == 'R') {  // CRT_PRG
      text(s.saver_command);
    } else if (line.at(3) == 'P') {
      // KV_PAL is tested before K_FILE: its first byte is "K" as well, and tested the other
      // way round it would never be read and would overwrite K_FILE.
      text(s.colour_tool_directory);
    } else if (line.at(0) == 'K') {  // K_FILE
      text(s.search_file);
    } else if (line.at(7) == 'H') {  // DAT_PATH
      text(s.mirror_directory);
    } else if (line.at(5) == 'O') {  // D_MEMO
      text(s.memo_directory);
    } else if (line.at(4) == 'X') {  // ST_EXE
      text(s.startup_reference);
    } else if (line.at(2) == 'W') {  // P_WORD
      text(s.password);
    } else if (line.at(3) == 'F') {  // ST_FEP
      s.default_fep_mode = off ? 0 : static_cast<int16_t>(decimal_value(value));
    } else {
      static constexpr char kLetters[] = "UPBDGLESC";
      bool* switches[] = {&s.mouse,           &s.fep,         &s.fep_belt,
                          &s.confirm_quit,    &s.time_signal, &s.holidays,
                          &s.weekday_colours, &s.resume,      &s.swap_schedule_windows};
      for (int k = 0; k < 9; ++k)
        if (line.at(2) == kLetters[k]) *switches[k] = value[1] == 'N';
    }
  }
}

void read_function_key_block(DataContext& ctx, DosFile& file, ConfigLine& line) {
  for (int key = 1; key <= 20; ++key) {
    if (!read_config_line(file, line) || line.is_empty_line()) return;
    if (line.bytes[0] != '[') continue;
    FunctionKeyEntry& entry = ctx.model.function_key(key);
    entry = FunctionKeyEntry{};
    const char* title = "";
    int t = apply_launch_marks(line, entry.flags, &title);
    set_function_key_label(entry, key, title, t);
    read_config_line(file, line);
    read_tail(file, line, entry.directory, entry.command);
  }
}

void read_page_block(DataContext& ctx, DosFile& file, ConfigLine& line) {
  char number[3] = {line.bytes[9], line.bytes[10], '\0'};
  int page_number = decimal_value(number);
  if (page_number < 1 || page_number > 14) return;
  MenuPage& page = ctx.model.page(page_number);
  int slot = 1;
  for (;;) {
    if (!read_config_line(file, line) || line.is_empty_line() || slot == 10) break;
    if (line.bytes[0] == '[') {
      MenuEntry& entry = page.entry(slot);
      entry = MenuEntry{};
      const char* title = "";
      int t = apply_launch_marks(line, entry.flags, &title);
      char padded[24] = {};
      int n = 0;
      for (; n < t && n < 22; ++n) padded[n] = title[n];
      while (n < 23) padded[n++] = ' ';
      entry.title.assign(padded, 23);
      read_config_line(file, line);
      if (line.bytes[0] == '{') {
        assign_rest(entry.comment, line, 0);
        read_config_line(file, line);
      }
      read_tail(file, line, entry.directory, entry.command);
      ++slot;
    } else if (line.bytes[0] == '(') {
      assign_rest(page.title, line, 0);
    } else {
      ++slot;
    }
  }
  page.entry_count = static_cast<int16_t>(slot - 1);
}

void read_command_block(DataContext& ctx, DosFile& file, ConfigLine& line) {
  // The number inside the brackets is not read: the n-th line of the section fills slot n.
  for (int slot = 1; slot <= 9; ++slot) {
    if (!read_config_line(file, line) || line.is_empty_line()) return;
    if (line.bytes[0] != '[') continue;
    const char* bracket = std::strchr(line.bytes, ']');
    if (bracket == nullptr) {
      ctx.model.command(slot).clear();
    } else {
      assign_rest(ctx.model.command(slot), line, static_cast<int>(bracket - line.bytes));
    }
  }
}

}  // namespace

bool load_configuration(DataContext& ctx) {
  if (!open_data_file(ctx, ctx.process.configuration_name.c_str(), kDataRead)) return false;
  DosFile& file = data_file_slot(ctx, kDataRead);
  ConfigLine line;
  int section_stage = 0;
  while (read_config_line(file, line)) {
    if (section_stage == 0 && line.is_header('S')) read_switch_block(ctx, file, line);
    if (section_stage < 2 && line.is_header('F')) {
      read_function_key_block(ctx, file, line);
      section_stage = 1;
    }
    if (section_stage < 3 && line.is_header('P')) {
      read_page_block(ctx, file, line);
      section_stage = 2;
    }
    if (line.is_header('C')) {
      read_command_block(ctx, file, line);
      section_stage = 3;
    }
  }
  close_data_file(ctx, kDataRead);
  if (ctx.model.settings.fep) load_fep_names(ctx);
  return true;
}
