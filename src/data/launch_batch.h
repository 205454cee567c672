#pragma once
// The launch batch files: KV_EXE.BAT (and KV_EXE2.BAT when the command needs its own batch
// parameters or a FEP mode switch) in the data directory, which the kv wrapper runs after the
// menu ends with exit code 0. KV_EXE.BAT also carries the five recent option texts (":C"
// lines) and the view state (":S>" line) to the next start.
#include <cstdint>
#include <string>

struct DataContext;

// Launch kinds: the current entry, the function keys 1-20 (their slot numbers), and beyond them.
constexpr int kLaunchCurrentEntry = 0;
constexpr int kLaunchSaver = 21;    // the external screen saver CRT_PRG, no directory
constexpr int kLaunchExecute = 25;  // a command line typed in the execute dialog, no directory

// The host path of a launch file (KV_EXE.BAT, KV_EXE2.BAT): in the host directory that holds
// the configuration, under exactly that name, whatever the drive table maps; the data
// directory's DOS form only when that host directory is unknown.
std::string launch_file_path(const DataContext& ctx, const char* name);

// Deletes a launch file at launch_file_path.
void delete_launch_file(DataContext& ctx, const char* name);

// kind 0 = the current entry, 1-20 = function key, 21 = CRT_PRG, 25 = the execute dialog.
// with_command false writes only the ECHO lines, the ":C" lines and the ":S>" line and returns
// true. With with_command true writes the whole launch file for the source's command, or for
// asked, the command line the option question gave (launch_asks_options); false when the file
// could not be written. A launch_refused launch writes nothing and is false.
bool write_launch_batch(DataContext& ctx, int kind, bool with_command, const char* asked = nullptr);

// True when a launch of kind asks for options (the execute dialog: the command line) first.
bool launch_asks_options(const DataContext& ctx, int kind);
// The text the option question starts from, into text (at least 128 bytes): the source's
// command and a blank; empty for the execute dialog.
void launch_question_text(const DataContext& ctx, int kind, char* text);

// True when the launch of kind must be refused: a directory line of the launch file would carry
// a control byte (a line feed in a directory name splits the "CD" line, and kv would run the
// rest as a command). The launch flow then says so in the message strip.
bool launch_refused(const DataContext& ctx, int kind);

// Reads the recent texts and the view state back from KV_EXE.BAT. 0 when the file is missing
// or its ":S>" line is missing, short or holds values the menu never writes (nothing of the
// view is taken then); else the pause code, 2 or 3.
int16_t read_resume_state(DataContext& ctx);

// The line of KV_EXE.BAT (counted from 0) that holds the view state: after two ECHO lines and
// the five ":C" lines.
constexpr int kResumeStateLine = 7;
// The pause code that read_resume_state takes from the whole text of a launch file: 0, 2 or 3.
// kv reads it before it runs the file; 3 means the menu that comes back waits for a key first.
int16_t launch_text_pause_code(const std::string& text);
