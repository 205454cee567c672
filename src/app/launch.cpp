#include "app/launch.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/disk_heads.h"
#include "data/launch_batch.h"
#include "data/side_files.h"
#include "features/context.h"
#include "features/loop_pass.h"
#include "features/main_screen/main_screen.h"
#include "features/menu/credits.h"
#include "features/menu/menu_page.h"
#include "features/mouse/mouse.h"
#include "features/session/file_messages.h"
#include "features/session/screen_session.h"
#include "host/encoding.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/dialogs.h"
#include "screen/key_reads.h"

namespace {

constexpr ScreenText kPressAKey = "\n何かキーを押してください."_tr;
constexpr ScreenText kExitToReturn = "EXIT で復帰."_tr;

// The launch slot: what a resident run starts. Directories of the host run deeper than an
// entry's 38 bytes (the data directory for the colour tool), so the slot holds any length.
struct LaunchSlot {
  std::string command;
  std::string directory;
  LaunchFlags flags;
};

bool make_slot(Context& ctx, Launch launch, LaunchSlot* slot) {
  const MenuData& m = ctx.model;
  if (launch.kind == LaunchKind::entry) {
    const int page = m.view.page, entry = m.view.entry;
    if (page < 1 || page > 14 || entry < 1 || entry > 9) return false;
    const MenuEntry& e = m.page(page).entry(entry);
    *slot = {e.command.c_str(), e.directory.c_str(), e.flags};
  } else if (launch.kind == LaunchKind::function_key && launch.key >= 1 && launch.key <= 20) {
    const FunctionKeyEntry& k = m.function_key(launch.key);
    *slot = {k.command.c_str(), k.directory.c_str(), k.flags};
  } else if (launch.kind == LaunchKind::colour_tool) {
    slot->command = m.settings.mouse ? "ZOZAR 1 " : "ZOZAR ";
    const auto& tool_dir = m.settings.colour_tool_directory;
    if (!tool_dir.empty()) {
      slot->directory = tool_dir.c_str();
    } else {
      slot->directory = ctx.process.data_directory.c_str();
      if (!slot->directory.empty() && slot->directory.back() == '\\') slot->directory.pop_back();
    }
    slot->flags = LaunchFlags{};
    slot->flags.resident = true;
  } else if (launch.kind == LaunchKind::dos_shell) {
    slot->flags = LaunchFlags{};
    slot->flags.resident = slot->flags.pause = slot->flags.ask_options = true;
  } else {
    return false;
  }
  return true;
}
int drive_letter_index(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return c - 'A';
}

// The colour tool writes its files into its own directory; the menu takes them over.
void take_colour_files(Context& ctx) {
  const auto& tool_dir = ctx.model.settings.colour_tool_directory;
  if (!tool_dir.empty()) {
    std::string from = tool_dir.c_str();
    if (from.size() > 3) from += '\\';
    copy_text_file(ctx, "KV_COLOR.DAT", from.c_str(), ctx.process.data_directory.c_str());
    copy_text_file(ctx, "KV_W_COL.DAT", from.c_str(), ctx.process.data_directory.c_str());
  }
  // Mirroring follows the copy so that the new files are the ones mirrored. With no tool directory
  // set, the tool ran in the data directory itself and there is nothing to copy first.
  mirror_data_file(ctx, "KV_COLOR.DAT");
  mirror_data_file(ctx, "KV_W_COL.DAT");
}

bool resident_launch(Context& ctx, Launch launch, const LaunchSlot& slot) {
  const bool shell = launch.kind == LaunchKind::dos_shell;
  MenuData& m = ctx.model;
  DosDrives& dos = ctx.machine.dos;
  // The option dialog edits a working copy of up to 79 bytes; the command holds 99.
  char command[128] = {};
  std::snprintf(command, 100, "%s", slot.command.c_str());
  if (slot.flags.ask_options) {
    if (!shell) std::strcat(command, " ");
    const std::size_t typed_from = std::strlen(command);
    if (ask_line(ctx, command, shell ? LineUse::execute : LineUse::options) == 0) return false;
    command[99] = '\0';
    record_recent_text(m, std::strlen(command) > typed_from ? command + typed_from : "");
  }

  const std::string menu_directory = dos_current_directory(dos);
  const char* dir = slot.directory.c_str();
  if (dir[0] != '\0' && dir[1] == ':') {
    if (select_drive(ctx, drive_letter_index(dir[0]))) dos_change_directory(dos, dir);
  } else {
    select_drive(ctx, m.view.drive_shown);
  }
  const int mouse_x = ctx.machine.mouse.x, mouse_y = ctx.machine.mouse.y;

  screen_restore(ctx, true);
  if (command[0] == '\0') console_write(ctx, tr(ctx, kExitToReturn));
  // No FEP mode is switched for a resident run. What the program returns is not looked at: a
  // missing program or an interrupted one comes back to the menu like any other.
  std::string host_dir = dos_to_host_path(dos, dos_current_directory(dos));
  ctx.host.run_child(ctx.machine, sjis_to_utf8(command), host_dir);

  if (launch.kind == LaunchKind::colour_tool) take_colour_files(ctx);
  console_write(ctx, "\x1b[>5h");
  // The next start comes back where the user left: the state with a function key's pause, or
  // the current entry's.
  write_resume_state(ctx, launch.kind == LaunchKind::function_key ? launch : Launch::entry());
  if (slot.flags.pause) {
    console_write(ctx, tr(ctx, kPressAKey));
    wait_key(ctx, false);
    console_write(ctx, "\n");  // the key ends the line, as DOS's own pause does
  }
  if (launch.kind != LaunchKind::function_key) load_colours(ctx);

  reopen_main_screen(ctx);
  flush_keys(ctx);
  run_idle_tick(ctx, TickMode::activity);
  if (m.settings.mouse) {
    set_mouse_position(ctx, mouse_x, mouse_y);
    poll_mouse(ctx, true);
  }

  select_drive(ctx, ctx.process.current_drive);
  if (m.settings.cd_back) dos_change_directory(dos, menu_directory);
  return false;
}

// Writes the launch files for a launch that the menu then ends for; one that could not be
// written is told (the menu stays), a cancelled option dialog is not.
bool launch_batch_written(Context& ctx, const LaunchPlan& plan) {
  ctx.files.record.last_error = FileError::none;
  if (write_launch_batch(ctx, plan)) return true;
  if (ctx.files.record.last_error != FileError::none) tell_save_failure(ctx, "KV_EXE.BAT");
  return false;
}

// 'a' is folded to 'A' and gives 10, 'E' gives 14; 0 means that the character names no page.
int page_of_character(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'e') c = static_cast<char>(c - 32);
  if (c >= 'A' && c <= 'E') return c - 'A' + 10;
  return 0;
}

}  // namespace

bool batch_launch(Context& ctx, Launch launch) {
  LaunchPlan plan = plan_launch(ctx, launch);
  if (plan.refused) {
    show_launch_refused(ctx);
    return false;
  }
  if (!plan.asks_options) return launch_batch_written(ctx, plan);
  // The command as typed may grow in the option dialog up to its 79-byte working copy.
  char command[128] = {};
  std::snprintf(command, sizeof command, "%s", plan.question.c_str());
  const std::size_t typed_from = std::strlen(command);
  const LineUse use = launch.kind == LaunchKind::execute_line ? LineUse::execute : LineUse::options;
  if (ask_line(ctx, command, use) == 0) return false;
  command[99] = '\0';
  record_recent_text(ctx.model, std::strlen(command) > typed_from ? command + typed_from : "");
  answer_launch_question(plan, command);
  return launch_batch_written(ctx, plan);
}

bool launch_entry(Context& ctx, Launch launch) {
  LaunchSlot slot;
  if (!make_slot(ctx, launch, &slot)) return false;
  if (slot.flags.password && !check_password(ctx)) return false;
  if (!slot.flags.resident) return batch_launch(ctx, launch);
  return resident_launch(ctx, launch, slot);
}

bool check_password(Context& ctx) {
  char text[80] = {};
  if (ask_line(ctx, text, LineUse::password) == 0) return false;
  text[7] = '\0';
  return std::strcmp(text, ctx.model.settings.password.c_str()) == 0;
}

void run_program_reference(Context& ctx, const char* text) {
  if (text == nullptr || text[0] == '\0') return;
  if (text[1] == '=') {
    if (text[2] == '\0') return;
    ctx.shell.pending_start_reference = 2;
    ctx.shell.pending_key = static_cast<uint8_t>(text[2]);
    return;
  }
  const int page = page_of_character(text[1]);
  if (page == 0 || text[2] == '\0' || text[3] < '1' || text[3] > '9') return;
  int entry = 0;
  for (const char* p = text + 3; *p >= '0' && *p <= '9' && entry <= 9; ++p) entry = entry * 10 + (*p - '0');
  if (entry > 9) return;  // there are nine entry lines
  ViewState& view = ctx.model.view;
  view.page = static_cast<int16_t>(page);
  view.entry = static_cast<int16_t>(entry);
  show_menu_page(ctx, page, entry, true, ctx.side.colours.role[kRoleMenu]);
  if (ctx.model.page(page).entry(entry).command[0] == '=') {
    ctx.shell.pending_start_reference = 1;
    return;
  }
  if (launch_entry(ctx, Launch::entry())) quit_program(ctx, 0);
}

namespace {

// "?" shows the credits' first page, "!" to "(" pages 1 to 8.
void credits_row(Context& ctx, LoopPass& pass) { show_credits(ctx, pass.key == '?' ? 0 : pass.key - 0x20); }

void colour_tool_row(Context& ctx, LoopPass&) {
  if (launch_entry(ctx, Launch::colour_tool())) quit_program(ctx, 0);
}

void execute_row(Context& ctx, LoopPass&) {
  if (batch_launch(ctx, Launch::execute_line())) quit_program(ctx, 0);
}

void dos_shell_row(Context& ctx, LoopPass&) {
  if (launch_entry(ctx, Launch::dos_shell())) quit_program(ctx, 0);
}

// '!' is 0x21 and '(' is 0x28, so taking 0x20 away in credits_row gives pages 1 to 8.
constexpr DispatchRow kLaunchRows[] = {
    {'?', kMouseNone, false, nullptr, credits_row},       {'!', kMouseNone, false, nullptr, credits_row},
    {'"', kMouseNone, false, nullptr, credits_row},       {'#', kMouseNone, false, nullptr, credits_row},
    {'$', kMouseNone, false, nullptr, credits_row},       {'%', kMouseNone, false, nullptr, credits_row},
    {'&', kMouseNone, false, nullptr, credits_row},       {'\'', kMouseNone, false, nullptr, credits_row},
    {'(', kMouseNone, false, nullptr, credits_row},       {'C', kMouseNone, false, nullptr, colour_tool_row},
    {'G', kMouseHelpExecute, true, nullptr, execute_row}, {'X', kMouseNone, false, nullptr, dos_shell_row},
};

}  // namespace

bool dispatch_launch_keys(Context& ctx, LoopPass& pass) { return run_dispatch_rows(ctx, pass, kLaunchRows); }
