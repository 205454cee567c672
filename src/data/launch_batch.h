#pragma once
// The launch batch files: KV_EXE.BAT (and KV_EXE2.BAT when the command needs its own batch
// parameters or a FEP mode switch) in the data directory, which the kv wrapper runs after the
// menu ends with exit code 0. KV_EXE.BAT also carries the five recent option texts (":C"
// lines) and the view state (":S>" line) to the next start.
#include <cstdint>
#include <string>

struct Context;

// Launch kinds beyond the function keys.
constexpr int kLaunchSaver = 21;    // the external screen saver CRT_PRG, no directory
constexpr int kLaunchExecute = 25;  // a command line typed in the execute dialog, no directory

// The host path of a launch file (KV_EXE.BAT, KV_EXE2.BAT): in the host directory that holds
// the configuration, under exactly that name, whatever the drive table maps; the data
// directory's DOS form only when that host directory is unknown.
std::string launch_file_path(const Context& ctx, const char* name);

// Deletes a launch file at launch_file_path.
void delete_launch_file(Context& ctx, const char* name);

// kind 0 = the current entry, 1-20 = function key, 21 = CRT_PRG, 25 = the execute dialog.
// with_command false writes only the ECHO lines, the ":C" lines and the ":S>" line and returns
// true. With with_command true, asks for the options (or the command line) when the source
// wants them, records the typed text among the recent texts and writes the whole launch file;
// false when the dialog was cancelled (nothing written) or the file could not be written.
// A launch whose directory lines would carry a control byte (a line feed in a directory name
// splits the "CD" line, and kv would run the rest as a command) is refused with a message in
// the message strip: nothing is written and the result is false.
bool write_launch_batch(Context& ctx, int kind, bool with_command);

// Reads the recent texts and the view state back from KV_EXE.BAT. 0 when the file is missing
// or its ":S>" line is missing, short or holds values the menu never writes (nothing of the
// view is taken then); else the pause code, 2 or 3.
int16_t read_resume_state(Context& ctx);
