#pragma once
// The one in-memory model of the menu, the settings and the run-time view state.
// Texts are fixed-capacity Shift-JIS byte strings; capacities count bytes.
#include <array>
#include <cstdint>

#include "platform/fixed_text.h"

struct LaunchFlags {
  bool pause = false;        // " -@": wait for a key after the program ends
  bool ask_options = false;  // " -?": ask for extra command-line text first
  bool resident = false;     // " -$": run as a child while the menu waits
  bool password = false;     // " -&": ask P_WORD first
  int16_t fep_mode = -1;     // " -%n": -1 = not set (ST_FEP applies)
};

struct MenuEntry {
  FixedText<23> title;  // capacity 22, held padded with blanks to exactly 23 bytes
  FixedText<32> comment;
  FixedText<38> directory;
  FixedText<38> command;
  LaunchFlags flags;
};

struct MenuPage {
  FixedText<15> title;
  int16_t entry_count = 0;            // entries 1..entry_count are valid
  std::array<MenuEntry, 10> entries;  // index 1-9 used; index 0 unused
  MenuEntry& entry(int n) { return entries[n]; }
  const MenuEntry& entry(int n) const { return entries[n]; }
};

struct FunctionKeyEntry {
  FixedText<8> label;  // exactly 8 bytes once set; empty when unassigned
  FixedText<38> directory;
  FixedText<38> command;
  LaunchFlags flags;
};

struct CommandEntry {
  FixedText<53> text;
};

struct Settings {
  bool mouse = false;
  bool fep = false;
  bool fep_belt = true;
  bool confirm_quit = true;
  bool time_signal = false;
  bool holidays = true;
  bool weekday_colours = false;
  bool resume = false;
  bool swap_schedule_windows = false;
  bool cd_back = true;
  int16_t retract = 0;              // 0 OFF, 1 ON, 2 END
  bool old_schedule_by_day = true;  // SCH_OLD: M (0) / D (1)
  bool clock_12h = true;            // TM_12/24: 24 (0) / 12 (1)
  bool clock_seconds = true;
  int16_t advance_alarm = 0;  // FIRST_B seconds
  int32_t saver_delay = 0;    // CRT_SHUT seconds
  int16_t saver_kind = 0;     // CRT_DISP 0-4
  FixedText<37> saver_command;
  bool window1_calendar = false;        // WINDOW_1: S (0) / C (1)
  bool window2_help = false;            // WINDOW_2: S / H
  bool window3_sysinfo = false;         // WINDOW_3: M / I
  bool fkeys_ten = false;               // FUNC5/10: 5 (0) / 10 (1)
  std::array<bool, 6> english = {};     // EJ_DISP, E = true
  FixedText<37> startup_reference;      // ST_EXE
  int16_t default_fep_mode = 0;         // ST_FEP
  FixedText<12> search_file;            // K_FILE
  FixedText<37> memo_directory;         // D_MEMO
  FixedText<37> mirror_directory;       // DAT_PATH
  FixedText<37> colour_tool_directory;  // KV_PAL
  FixedText<7> password;                // P_WORD
  int16_t cursor_shape = 0;             // 0 hidden, 1 block, 2 underline; kept for the saver
};

struct ViewState {
  int16_t page = 1;
  int16_t entry = 1;
  bool fkey_second_half = false;
  bool fkeys_ten = false;
  bool window1_calendar = false;
  bool window2_help = false;
  bool window3_sysinfo = false;
  bool event_text_shown = false;
  bool schedule_windows_swapped = false;
  int16_t drive_shown = 0;
  int16_t calendar_year = 0;
  int16_t calendar_month = 0;
  int16_t maxim_number = 0;
  std::array<bool, 2> schedule_second_half = {};
  int16_t mouse_x = 628;
  int16_t mouse_y = 0;
};

struct MenuData {
  Settings settings;
  std::array<MenuPage, 15> pages;                  // index 1-14 used
  std::array<FunctionKeyEntry, 21> function_keys;  // index 1-20 used
  std::array<CommandEntry, 15> commands;           // index 1-14 used
  ViewState view;

  MenuPage& page(int n) { return pages[n]; }
  const MenuPage& page(int n) const { return pages[n]; }
  FunctionKeyEntry& function_key(int n) { return function_keys[n]; }
  const FunctionKeyEntry& function_key(int n) const { return function_keys[n]; }
  FixedText<53>& command(int n) { return commands[n].text; }
  const FixedText<53>& command(int n) const { return commands[n].text; }
};

// Moves slots 11-14 down to 10-13 and puts text, cut to 53 bytes, into slot 14.
void record_recent_text(MenuData& model, const char* text);

// The digit shown for function-key slot n (1-20) in its label: "1".."9", "0" for 10 and 20.
char function_key_digit(int slot);

// Builds the 8-byte label of slot from the first length bytes (at most 6) of title: the key
// digit, ".", a blank when the title is shorter than 4 bytes, the title, blanks up to 8 bytes.
void set_function_key_label(FunctionKeyEntry& key, int slot, const char* title, int length);

// The title held in a label: what follows the key digit and "." (one more byte when that is a
// blank), without trailing blanks. out holds at least 9 bytes and is NUL-terminated.
void function_key_title(const FunctionKeyEntry& key, char* out);
