#include "data/launch_batch.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "data/configuration.h"
#include "data/data_context.h"
#include "data/disk_heads.h"
#include "data/side_files.h"

namespace {

// Hides the echoed lines: the cursor goes up two lines and the screen is cleared below it.
constexpr const char* kHideEcho = "ECHO \x1b[2A\x1b[0J\n";

LaunchSource source_of(const DataContext& ctx, Launch launch) {
  LaunchSource s;
  const MenuData& m = ctx.model;
  if (launch.kind == LaunchKind::entry) {
    int page = m.view.page, entry = m.view.entry;
    if (page >= 1 && page <= 14 && entry >= 1 && entry <= 9) {
      const MenuEntry& e = m.page(page).entry(entry);
      s.command = e.command.c_str();
      s.directory = e.directory.c_str();
      s.flags = e.flags;
    }
  } else if (launch.kind == LaunchKind::function_key && launch.key >= 1 && launch.key <= 20) {
    const FunctionKeyEntry& k = m.function_key(launch.key);
    s.command = k.command.c_str();
    s.directory = k.directory.c_str();
    s.flags = k.flags;
  } else if (launch.kind == LaunchKind::saver) {
    s.command = m.settings.saver_command.c_str();
  }
  return s;
}

// A name written into a line of the launch file: kv reads %0-%9 there as batch parameters and
// %% as one %, so each % of the name goes in doubled.
std::string percent_doubled(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

bool has_drive(const char* directory) { return directory[0] != '\0' && directory[1] == ':'; }

int drive_of(const char* directory) {
  int c = static_cast<unsigned char>(directory[0]);
  if (c >= 'a' && c <= 'z') c -= 32;
  return c - 'A';
}

// The mouse position is the view state's, which the polls keep up to date while the mouse is
// in use and which holds its start value (628, 0) while it is not: the driver's own position
// says nothing then, and after a resident run it has been reset.
void write_state(DataContext& ctx, DosFile& out, int pause_code) {
  const MenuData& m = ctx.model;
  const ViewState& v = m.view;
  out.write("ECHO OFF\n");
  out.write(kHideEcho);
  for (int n = 1; n <= 5; ++n) out.printf(":C%d>%s\n", n, m.command(n + 9).c_str());
  out.printf(":S>%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d\n\n", v.drive_shown, v.page,
             v.entry, v.fkey_second_half, v.window2_help, v.window1_calendar, v.window3_sysinfo,
             v.schedule_windows_swapped, v.calendar_year, v.calendar_month, v.mouse_x, v.mouse_y,
             v.maxim_number, pause_code, v.schedule_second_half[0], v.schedule_second_half[1],
             m.settings.mouse, v.fkeys_ten, v.event_text_shown);
}

bool open_launch_file(DataContext& ctx, const char* name, DosFile::Mode mode) {
  DosFile& file = data_file_slot(ctx, mode == DosFile::Mode::read ? 0 : 1);
  file.close();
  if (mode != DosFile::Mode::read) make_data_directory_before_writing(ctx);
  const std::string path = launch_file_path(ctx, name);
  if (path.empty()) {
    // No host directory holds the data directory: the launch is told that it cannot write.
    if (mode != DosFile::Mode::read) {
      ctx.files.record.last_error = FileError::no_directory;
      ctx.files.record.last_path = name;
    }
    return false;
  }
  // The launch files live only until kv has run them: they need no sync. Each is made anew, so
  // that a link planted at its name is replaced, never written through.
  // A new KV_EXE.BAT begins a new launch: a KV_EXE2.BAT of an earlier one is not handed over.
  if (mode != DosFile::Mode::read) ctx.machine.handed.forget(name);
  if (mode != DosFile::Mode::read && std::strcmp(name, "KV_EXE.BAT") == 0)
    ctx.machine.handed.forget("KV_EXE2.BAT");
  return file.open(path, mode, FileCare::scratch);
}

// Closes the launch file being written; kv is told the identity of the file put in place, and
// runs that file only.
bool close_launch_file(DataContext& ctx, const char* name) {
  const bool written = close_data_file(ctx, kDataRewrite);
  if (written) ctx.machine.handed.set(name, data_file_slot(ctx, kDataRewrite).written());
  return written;
}

// A byte below the blank or DEL: a line feed or carriage return would end the line in the
// launch file, a Ctrl-Z its text, and the others have no place in a command line either.
// (No byte of a double-byte character is one of these.)
bool has_control_byte(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
    if (*p < 0x20 || *p == 0x7f) return true;
  return false;
}

bool is_regular_file(const std::string& path) { return dos_file_status(path) == DosFileStatus::file; }

// A name in a host directory: exactly first, then ignoring letter case (DOS names have none).
std::string find_in_directory(const std::string& dir, const std::string& name) {
  std::string exact = dir + "/" + name;
  if (is_regular_file(exact)) return exact;
  DosDrives one;
  one.drives.push_back({dir, ""});
  std::string matched = dos_to_host_path(one, "A:\\" + name);
  return is_regular_file(matched) ? matched : std::string();
}

// The batch-file search: the menu's current directory (or the path the command names), then
// each directory of the host PATH. Returns the host path, or empty.
std::string search_batch_file(DataContext& ctx, const char* command) {
  const DosDrives& dos = ctx.machine.dos;
  std::string name = command;
  bool has_path = name.find('\\') != std::string::npos || name.find('/') != std::string::npos ||
                  (name.size() > 1 && name[1] == ':');
  std::string here = dos_to_host_path(dos, name);
  if (!here.empty() && is_regular_file(here)) return here;
  if (has_path) return std::string();
  for (const std::string& dir : path_directories()) {
    std::string found = find_in_directory(dir, name);
    if (!found.empty()) return found;
  }
  return std::string();
}

// Copies every line of a batch file into the launch file, in pieces of at most 128 bytes.
void copy_batch_file(DataContext& ctx, DosFile& out, const std::string& host_path) {
  DosFile& in = ctx.files.b;
  if (!in.open(host_path, DosFile::Mode::read)) return;
  char line[129];
  while (in.read_line(line, sizeof line)) out.write(line);
  in.close();
}

// Copies the named block of KV_BAT.DAT: the lines after the line equal to name (letter case
// ignored) up to a line starting with "//" or the end of the file.
void copy_named_block(DataContext& ctx, DosFile& out, const char* name) {
  std::string path = std::string(ctx.process.data_directory.c_str()) + "KV_BAT.DAT";
  if (!open_data_file(ctx, path.c_str(), kPathRead)) return;
  DosFile& in = data_file_slot(ctx, kPathRead);
  char line[80];
  bool found = false;
  while (in.read_line(line, sizeof line)) {
    std::size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
    if (strcasecmp(line, name) == 0) {
      found = true;
      break;
    }
  }
  if (found) {
    while (in.read_line(line, sizeof line)) {
      if (line[0] == '/' && line[1] == '/') break;
      out.write(line);
    }
  }
  close_data_file(ctx, kPathRead);
}

}  // namespace

std::string launch_file_path(const DataContext& ctx, const char* name) {
  const std::string& host_dir = ctx.process.data_host_directory;
  if (!host_dir.empty()) return host_dir == "/" ? "/" + std::string(name) : host_dir + "/" + name;
  return dos_to_host_path(ctx.machine.dos, std::string(ctx.process.data_directory.c_str()) + name);
}

void delete_launch_file(DataContext& ctx, const char* name) {
  ctx.machine.handed.forget(name);
  const std::string path = launch_file_path(ctx, name);
  if (!path.empty()) dos_delete_file(path);
}

namespace {

int pause_code_of_launch(const LaunchSource& src, Launch launch) {
  return src.flags.pause || launch.kind == LaunchKind::execute_line ? 3 : 2;
}

// The command line of the plan (the source's, or the answer to the option question): the
// command, its arguments and how it runs.
void set_command_line(LaunchPlan& p, const char* line) {
  std::snprintf(p.command, 100, "%s", line);
  p.arguments.clear();
  if (char* blank = std::strchr(p.command, ' ')) {
    p.arguments = blank;
    *blank = '\0';
  }
  p.command_kind = p.command[0] == '#' ? CommandKind::named_block
                   : (std::strstr(p.command, ".bat") || std::strstr(p.command, ".BAT"))
                       ? CommandKind::batch_file
                       : CommandKind::program;
  p.second_batch = p.fep_switch || (!p.arguments.empty() && p.command_kind != CommandKind::program);
}

}  // namespace

LaunchPlan plan_launch(const DataContext& ctx, Launch launch) {
  const Settings& set = ctx.model.settings;
  LaunchPlan p;
  p.launch = launch;
  p.src = source_of(ctx, launch);
  p.pause_code = pause_code_of_launch(p.src, launch);
  const bool execute = launch.kind == LaunchKind::execute_line;
  p.directory = launch.is_menu_item() ? p.src.directory : "";
  p.here = dos_current_directory(ctx.machine.dos);
  p.cd_line = "CD " + percent_doubled(p.here);
  p.goes_to_directory = launch.is_menu_item() && has_drive(p.directory);
  p.start_drive_line[0] = static_cast<char>('A' + ctx.process.current_drive);
  p.start_drive_line[1] = ':';
  p.start_drive_line[2] = '\n';

  p.standard_fep_mode = set.default_fep_mode;
  p.fep_mode = p.standard_fep_mode;
  if (set.fep && launch.is_menu_item() && p.src.flags.fep_mode != -1) p.fep_mode = p.src.flags.fep_mode;
  p.fep_switch = set.fep && p.fep_mode != p.standard_fep_mode;
  set_command_line(p, execute ? "" : p.src.command);

  // Every text that becomes part of a line of the launch file beside the command the user chose:
  // the directory to go to, the one to come back to and the restart line's configuration name.
  const bool comes_back = launch.kind == LaunchKind::saver || set.cd_back;
  p.refused = (p.goes_to_directory && has_control_byte(p.directory)) ||
              (comes_back && has_control_byte(p.here.c_str())) ||
              has_control_byte(ctx.process.configuration_name.c_str());

  p.asks_options = (launch.is_menu_item() && p.src.flags.ask_options) || execute;
  if (!execute) {
    char text[128];
    std::snprintf(text, 100, "%s", p.src.command);
    p.question = std::string(text) + " ";
  }
  return p;
}

void answer_launch_question(LaunchPlan& plan, const char* typed) { set_command_line(plan, typed); }

namespace {

// KV_EXE.BAT hands over to KV_EXE2.BAT (after the FEP's standard mode is left): the call with
// the arguments, then the second file opened with its ECHO lines. False when it cannot be opened.
bool hand_over_to_second_batch(DataContext& ctx, const LaunchPlan& p, bool& written) {
  if (p.fep_switch) copy_fep_commands(ctx, p.standard_fep_mode, false);
  DosFile& first = data_file_slot(ctx, kDataRewrite);
  first.write("\nKV_EXE2");
  first.write(p.arguments.c_str());
  first.write("\n");
  first.write(kHideEcho);
  written = close_launch_file(ctx, "KV_EXE.BAT") && written;
  if (!open_launch_file(ctx, "KV_EXE2.BAT", DosFile::Mode::write)) return false;
  data_file_slot(ctx, kDataRewrite).write("ECHO OFF\n");
  data_file_slot(ctx, kDataRewrite).write(kHideEcho);
  return true;
}

// The drive and directory lines the command runs in.
void write_directory_lines(DataContext& ctx, DosFile& out, const LaunchPlan& p) {
  if (p.goes_to_directory) {
    out.write(p.directory, 2);
    out.write("\n");
    out.printf("CD %s\n", percent_doubled(p.directory).c_str());
  } else if (p.launch.kind == LaunchKind::saver) {
    out.write(p.start_drive_line);
    out.write(p.cd_line.c_str());
    out.write("\n");
  } else {
    out.printf("%c:\n\n", 'A' + ctx.model.view.drive_shown);
  }
}

// The menu follows the launch to its directory, so that the batch-file search looks where the
// command will run. True when the menu's directory was changed.
bool follow_launch_directory(DataContext& ctx, const LaunchPlan& p) {
  if (p.launch.kind == LaunchKind::saver) return false;
  if (p.launch.is_menu_item() && has_drive(p.directory)) {
    if (select_drive(ctx, drive_of(p.directory))) return dos_change_directory(ctx.machine.dos, p.directory);
  } else {
    select_drive(ctx, ctx.model.view.drive_shown);
  }
  return false;
}

// The command itself: a batch file found is copied, a "#name" block of KV_BAT.DAT too, anything
// else is written as the command line.
void write_command_lines(DataContext& ctx, DosFile& out, const LaunchPlan& p) {
  if (p.command_kind == CommandKind::batch_file) {
    std::string found = search_batch_file(ctx, p.command);
    if (!found.empty())
      copy_batch_file(ctx, out, found);
    else
      out.printf("%s%s", p.command, p.arguments.c_str());
  } else if (p.command_kind == CommandKind::named_block) {
    copy_named_block(ctx, out, p.command);
  } else {
    out.printf("%s%s", p.command, p.arguments.c_str());
  }
  out.write("\n\n");
}

// After the command: the FEP back to its standard mode, the start drive (and directory), and
// the line that starts the menu again with its configuration.
void write_return_lines(DataContext& ctx, DosFile& out, const LaunchPlan& p) {
  if (p.fep_switch) {
    if (p.fep_mode != 0) copy_fep_commands(ctx, p.fep_mode, false);
    copy_fep_commands(ctx, p.standard_fep_mode, true);
  }
  out.write(p.start_drive_line);
  if (ctx.model.settings.cd_back) out.write(p.cd_line.c_str());
  out.write("\n");
  out.printf("KV %s\n", percent_doubled(ctx.process.configuration_name.c_str()).c_str());
  out.write(kHideEcho);
}

// The menu goes back to the drive and directory it started the launch from.
void return_from_launch_directory(DataContext& ctx, const LaunchPlan& p, bool moved) {
  if (p.launch.kind == LaunchKind::saver) return;
  select_drive(ctx, ctx.process.current_drive);
  if (moved) dos_change_directory(ctx.machine.dos, p.here);
}

}  // namespace

bool write_resume_state(DataContext& ctx, Launch launch) {
  const int pause_code = pause_code_of_launch(source_of(ctx, launch), launch);
  if (!open_launch_file(ctx, "KV_EXE.BAT", DosFile::Mode::write)) return false;
  write_state(ctx, data_file_slot(ctx, kDataRewrite), pause_code);
  return close_launch_file(ctx, "KV_EXE.BAT");
}

bool write_launch_batch(DataContext& ctx, Launch launch) {
  return write_launch_batch(ctx, plan_launch(ctx, launch));
}

bool write_launch_batch(DataContext& ctx, const LaunchPlan& plan) {
  // A refused launch writes nothing (the launch flow has said why).
  if (plan.refused) return false;

  if (!open_launch_file(ctx, "KV_EXE.BAT", DosFile::Mode::write)) return false;
  bool written = true;
  write_state(ctx, data_file_slot(ctx, kDataRewrite), plan.pause_code);
  if (plan.second_batch && !hand_over_to_second_batch(ctx, plan, written)) return false;
  DosFile& out = data_file_slot(ctx, kDataRewrite);
  if (plan.fep_switch && plan.fep_mode != 0) copy_fep_commands(ctx, plan.fep_mode, true);

  write_directory_lines(ctx, out, plan);
  const bool moved = follow_launch_directory(ctx, plan);
  write_command_lines(ctx, out, plan);
  write_return_lines(ctx, out, plan);
  written = close_launch_file(ctx, plan.second_batch ? "KV_EXE2.BAT" : "KV_EXE.BAT") && written;

  return_from_launch_directory(ctx, plan, moved);
  return written;
}

namespace {

// Reads a whole line (any length) without its line feed; false at the end of the file.
bool read_whole_line(DosFile& in, std::string* line) {
  line->clear();
  char piece[128];
  bool any = false;
  while (in.read_line(piece, sizeof piece)) {
    any = true;
    *line += piece;
    if (!line->empty() && line->back() == '\n') {
      line->pop_back();
      return true;
    }
  }
  return any;
}

// The numbers of the ":S>" line as a formatted read takes them: blanks skipped, an optional
// sign, at least one digit; the first thing that is not a number ends the read. A number too
// long for any field is held at a value outside every range instead of wrapping round.
int read_state_numbers(const char* line, int64_t (&v)[19]) {
  if (std::strncmp(line, ":S>", 3) != 0) return 0;
  constexpr int64_t kTooLarge = int64_t{1} << 40;
  const char* p = line + 3;
  int count = 0;
  while (count < 19) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (*p < '0' || *p > '9') break;
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
      if (value < kTooLarge) value = value * 10 + (*p - '0');
    v[count++] = negative ? -value : value;
  }
  return count;
}

// The numbers of a ":S>" line as read_state_numbers takes them; 0 when one is outside the range
// the menu writes it in (the line is then not ours, and nothing of it is taken).
int read_valid_state_numbers(const char* line, int64_t (&v)[19]) {
  const int count = read_state_numbers(line, v);
  static constexpr int kLow[19] = {0, 1, 1, 0, 0, 0, 0, 0, 1940, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0};
  static constexpr int kHigh[19] = {15, 14, 9, 1, 1, 1, 1, 1, 2110, 12, 639, 399, 600, 3, 1, 1, 1, 1, 1};
  for (int i = 0; i < count; ++i)
    if (v[i] < kLow[i] || v[i] > kHigh[i]) return 0;
  return count;
}

int16_t pause_code_of(const int64_t (&v)[19], int count) {
  return count >= 14 ? static_cast<int16_t>(v[13]) : 0;
}

}  // namespace

int16_t launch_text_pause_code(const std::string& text) {
  std::size_t start = 0;
  for (int i = 0; i < kResumeStateLine; ++i) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) return 0;
    start = end + 1;
  }
  const std::string line = text.substr(start, text.find('\n', start) - start);
  int64_t v[19] = {};
  return pause_code_of(v, read_valid_state_numbers(line.c_str(), v));
}

int16_t read_resume_state(DataContext& ctx) {
  if (!open_launch_file(ctx, "KV_EXE.BAT", DosFile::Mode::read)) return 0;
  DosFile& in = data_file_slot(ctx, kDataRead);
  std::string line;
  for (int i = 0; i < kResumeStateLine - 5; ++i) read_whole_line(in, &line);
  MenuData& m = ctx.model;
  for (int n = 10; n <= 14; ++n) {
    if (!read_whole_line(in, &line)) break;
    std::size_t gt = line.find('>');
    m.command(n).assign(gt == std::string::npos ? "" : line.c_str() + gt + 1);
  }
  bool have_state = read_whole_line(in, &line);
  close_data_file(ctx, kDataRead);
  if (!have_state) return 0;

  int64_t v[19] = {};
  // A line that is not ours gives nothing: the start then uses the settings, as without a launch
  // file.
  const int count = read_valid_state_numbers(line.c_str(), v);
  if (count < 1) return 0;

  ViewState& view = m.view;
  auto take = [&](int i, auto& target) {
    if (i < count) target = static_cast<std::remove_reference_t<decltype(target)>>(v[i]);
  };
  take(0, view.drive_shown);
  take(1, view.page);
  take(2, view.entry);
  take(3, view.fkey_second_half);
  take(4, view.window2_help);
  take(5, view.window1_calendar);
  take(6, view.window3_sysinfo);
  take(7, view.schedule_windows_swapped);
  take(8, view.calendar_year);
  take(9, view.calendar_month);
  take(10, view.mouse_x);
  take(11, view.mouse_y);
  take(12, view.maxim_number);
  take(14, view.schedule_second_half[0]);
  take(15, view.schedule_second_half[1]);
  take(16, m.settings.mouse);
  take(17, view.fkeys_ten);
  take(18, view.event_text_shown);
  return pause_code_of(v, count);
}
