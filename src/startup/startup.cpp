/*
 * Sets up the program's memory budget, start switches and data directory, and gives the screen
 * back when the process ends. Allocations are charged against the machine's heap budget, and
 * running out leads through screen_restore to an exit with code 1, the same way out that
 * quit_program takes with its own code. allocate_model charges for the model's texts and work
 * buffers without keeping the pointers, while find_data_directory turns the place of the
 * configuration or program file into a DOS path.
 */
#include "startup/startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "mouse/mouse.h"
#include "screen/keyboard.h"
#include "startup/context.h"

#if __has_include("screen/console_ops.h")
#include "screen/console_ops.h"
#else
void write_at_cursor(Context& ctx, const char* text);
#endif
#if __has_include("screen/text_screen.h")
#include "screen/text_screen.h"
#else
void set_text_colour(Context& ctx, int colour, bool reverse);
#endif
#if __has_include("screen/graphics.h")
#include "screen/graphics.h"
#else
void restore_graphics(Context& ctx);
#endif
#if __has_include("host/encoding.h")
#include "host/encoding.h"
#define KORVEX_HAVE_ENCODING 1
#endif

namespace {

// "ﾒﾓﾘｰｴﾗｰ!"
constexpr char kMemoryErrorText[] = "\xd2\xd3\xd8\xb0\xb4\xd7\xb0!";

// The screen is restored before the message is written, because the restore clears it, and stderr
// is flushed before the host ends the process.
[[noreturn]] void memory_exhausted(Context& ctx) {
  screen_restore(ctx, true);
#ifdef KORVEX_HAVE_ENCODING
  std::string message = sjis_to_utf8(kMemoryErrorText);
#else
  std::string message = "\xef\xbe\x92\xef\xbe\x93\xef\xbe\x98\xef\xbd\xb0\xef\xbd\xb4\xef\xbe\x97\xef\xbd\xb0!";
#endif
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fflush(stderr);
  ctx.host.exit_process(ctx.machine, 1);
  std::abort();  // a host's exit_process never returns
}

template <std::size_t N>
void charge(Context& ctx, const FixedText<N>&) {
  // Only the capacity N counts, not the present text. The pointer is dropped because the block
  // serves just to use up budget; the text itself lives in the model.
  alloc_zeroed(ctx, N + 1);
}

void charge_entry(Context& ctx, const MenuEntry& e) {
  charge(ctx, e.title);
  charge(ctx, e.comment);
  charge(ctx, e.directory);
  charge(ctx, e.command);
}

// The shared work buffers: the number text of the utilities, the file readers' line buffer
// and the dialogs' input line.
constexpr std::size_t kNumberScratchBytes = 20;
constexpr std::size_t kLineScratchBytes = 256;
constexpr std::size_t kInputScratchBytes = 128;
// A day list holds twelve schedule lines of at most 59 bytes each.
constexpr std::size_t kDayListItems = 12;
// 59 bytes and a terminator, so one day list costs 12 x 60 = 720 bytes.
constexpr std::size_t kScheduleLineBytes = 60;

// The directory part of a host path, absolute and without the final slash.
std::string host_directory_of(const std::string& host_path) {
  // With the error code the call reports failure instead of throwing; the path is then used as
  // given, and a bare file name ends up with "/" as its directory.
  std::error_code error;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(host_path), error);
  if (error) p = host_path;
  p = p.lexically_normal();
  std::string dir = p.parent_path().string();
  return dir.empty() ? std::string("/") : dir;
}

}  // namespace

void* alloc_zeroed(Context& ctx, std::size_t count, std::size_t size) {
  HeapBudget& heap = ctx.machine.heap;
  // The sizes are unsigned, so a plain subtraction would wrap to a huge remainder if used ever
  // exceeded the limit.
  std::size_t left = heap.limit > heap.used ? heap.limit - heap.used : 0;
  // Dividing avoids an overflow in count * size. With 100 bytes left and size 60, 100 / 60 = 1, so
  // a count of 2 is refused. A size of 0 skips the division and costs nothing.
  if (size != 0 && count > left / size) memory_exhausted(ctx);
  std::size_t bytes = count * size;
  heap.used += bytes;
  // A block of at least one byte, so that even an empty request gets a distinct pointer.
  heap.blocks.emplace_back(bytes == 0 ? 1 : bytes, '\0');
  return heap.blocks.back().data();
}

// With the mouse switch off, screen_restore does not try to release the mouse.
void reset_start_switches(Context& ctx) {
  Settings& s = ctx.model.settings;
  ViewState& v = ctx.model.view;
  v.schedule_second_half = {};
  s.english = {};
  s.mouse = s.fep = s.time_signal = s.weekday_colours = s.resume = s.swap_schedule_windows = false;
  s.fep_belt = s.confirm_quit = s.holidays = true;
}

// Every call charges the full amount again, since nothing here lowers heap.used. Pages, entries,
// keys and commands are numbered from 1.
void allocate_model(Context& ctx) {
  MenuData& m = ctx.model;
  charge(ctx, ctx.process.configuration_name);
  charge(ctx, ctx.process.data_directory);
  const Settings& s = m.settings;
  charge(ctx, s.saver_command);
  charge(ctx, s.startup_reference);
  charge(ctx, s.search_file);
  charge(ctx, s.memo_directory);
  charge(ctx, s.mirror_directory);
  charge(ctx, s.colour_tool_directory);
  charge(ctx, s.password);
  for (int p = 1; p <= 14; ++p) {
    charge(ctx, m.page(p).title);
    for (int e = 1; e <= 9; ++e) charge_entry(ctx, m.page(p).entry(e));
  }
  for (int k = 1; k <= 20; ++k) {
    charge(ctx, m.function_key(k).label);
    charge(ctx, m.function_key(k).directory);
    charge(ctx, m.function_key(k).command);
  }
  for (int c = 1; c <= 14; ++c) charge(ctx, m.command(c));
  alloc_zeroed(ctx, kNumberScratchBytes);
  alloc_zeroed(ctx, kLineScratchBytes);
  alloc_zeroed(ctx, kInputScratchBytes);
  alloc_zeroed(ctx, kDayListItems, kScheduleLineBytes);
  alloc_zeroed(ctx, kDayListItems, kScheduleLineBytes);
}

void find_data_directory(Context& ctx) {
  ProcessState& p = ctx.process;
  const auto& args = p.arguments;
  std::string found;
  // Any argument at all sets this, even one whose file is not found.
  p.returned = !args.empty();
  if (p.returned) {
    p.configuration_name.assign(args[0].c_str(), 11);
    if (!p.configuration_name.empty()) found = dos_search_path(p.configuration_name.c_str());
  }
  if (found.empty()) {
    // Also replaces a name given as argument whose file was not found, so the name and the
    // directory belong to the same search.
    p.configuration_name = "KV_DATA.DAT";
    found = dos_search_path("KV_DATA.DAT");
  }
  if (found.empty()) {
    // The program file itself: the running executable, else a search for it.
    std::error_code error;
    if (!p.host_executable.empty() && std::filesystem::is_regular_file(p.host_executable, error))
      found = p.host_executable;
    else
      found = dos_search_path("korvex");
  }
  // Cleared first so that both early returns below leave it empty.
  p.data_directory.clear();
  if (found.empty()) {
    dos_load_drives(ctx.machine.dos, std::string());
    return;
  }
  std::string host_dir = host_directory_of(found);
  // The drives must be loaded before host_to_dos_path, which works on the same DOS state.
  dos_load_drives(ctx.machine.dos, host_dir);
  std::string dos_dir = host_to_dos_path(ctx.machine.dos, host_dir);
  if (dos_dir.empty()) return;
  // File names can then be appended directly; a drive root already ends in a backslash and gets no
  // second one.
  if (dos_dir.back() != '\\') dos_dir += '\\';
  p.data_directory = dos_dir.c_str();
}

void screen_restore(Context& ctx, bool cursor_on) {
  flush_keys(ctx);
  // An exit during a beep's wait would otherwise leave the tone on.
  ctx.machine.beeper.on = false;
  write_at_cursor(ctx, "\x1b[2J");
  set_text_colour(ctx, 7, false);
  if (ctx.model.settings.mouse) release_mouse(ctx);
  fep_close(ctx);
  // Writes back the definitions held in saved_key_definitions, so they must have been read into it
  // before this runs.
  exchange_key_definitions(ctx, KeyTableDirection::write, ctx.input.saved_key_definitions);
  restore_graphics(ctx);
  if (cursor_on) {
    write_at_cursor(ctx, "\x1b[>1l");
    write_at_cursor(ctx, "\x1b[>5l");
  }
  ctx.machine.console.full_screen = false;
}

void quit_program(Context& ctx, int exit_code) {
  screen_restore(ctx, true);
  ctx.host.exit_process(ctx.machine, exit_code);
  std::abort();  // a host's exit_process never returns
}
