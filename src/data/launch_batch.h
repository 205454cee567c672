#pragma once
// The launch batch files: KV_EXE.BAT (and KV_EXE2.BAT when the command needs its own batch
// parameters or a FEP mode switch) in the data directory, which the kv wrapper runs after the
// menu ends with exit code 0. KV_EXE.BAT also carries the five recent option texts (":C"
// lines) and the view state (":S>" line) to the next start.
#include <cstdint>
#include <string>

#include "model/launch.h"
#include "model/model.h"

struct DataContext;

// What one launch starts: the command, its directory and its flags (pointers into the model,
// valid while it stays as it is).
struct LaunchSource {
  const char* command = "";
  const char* directory = "";
  LaunchFlags flags;
};

// How the command of a launch is run: started as a program, a batch file copied into the
// launch file, or a block of KV_BAT.DAT ("#name") copied into it.
enum class CommandKind { program, batch_file, named_block };

// Everything a launch is decided and written from, worked out once: whether it is refused,
// whether it asks for options first and with which text, and every line of the launch file.
struct LaunchPlan {
  Launch launch;
  LaunchSource src;
  // A directory line of the launch file would carry a control byte (a line feed in a directory
  // name splits the "CD" line, and kv would run the rest as a command): the launch flow says so
  // in the message strip and writes nothing.
  bool refused = false;
  bool asks_options = false;  // the option question comes first (and the execute dialog)
  std::string question;       // the text it starts from: the command and a blank
  int pause_code = 2;
  // The command as typed may grow in the option dialog up to its 79-byte working copy.
  char command[128] = {};
  std::string arguments;  // from the first blank of the command on, the blank included
  CommandKind command_kind = CommandKind::program;
  const char* directory = "";
  // Where the menu stands now; the launch returns there. Host directories run deeper than the
  // 48 bytes a DOS path could have, so the whole path is kept.
  std::string here;
  std::string cd_line;
  bool goes_to_directory = false;
  char start_drive_line[4] = {};
  int standard_fep_mode = 0;
  int fep_mode = 0;
  bool fep_switch = false;
  // The command runs from KV_EXE2.BAT, which gets the arguments as its batch parameters.
  bool second_batch = false;
};

// Plans a batch launch (an entry, a function key, the saver's command or the execute dialog's
// line) as the model and the menu's directory stand now.
LaunchPlan plan_launch(const DataContext& ctx, Launch launch);
// The command line the option question gave replaces the source's command.
void answer_launch_question(LaunchPlan& plan, const char* typed);

// The host path of a launch file (KV_EXE.BAT, KV_EXE2.BAT): in the host directory that holds
// the configuration, under exactly that name, whatever the drive table maps; the data
// directory's DOS form only when that host directory is unknown.
std::string launch_file_path(const DataContext& ctx, const char* name);

// Deletes a launch file at launch_file_path.
void delete_launch_file(DataContext& ctx, const char* name);

// Writes the whole launch file for the plan (KV_EXE.BAT, and KV_EXE2.BAT when the command
// needs its own batch parameters or a FEP switch): the resume state, then the command's lines.
// False when the file could not be written; a refused plan writes nothing and is false.
bool write_launch_batch(DataContext& ctx, const LaunchPlan& plan);
// The same for a launch planned as it stands (no option question).
bool write_launch_batch(DataContext& ctx, Launch launch);

// Writes a KV_EXE.BAT that holds only the resume state: the ECHO lines, the ":C" lines and the
// ":S>" line, with the pause code of launch. After a resident run, so that the next start comes
// back where the user left. False when it could not be written.
bool write_resume_state(DataContext& ctx, Launch launch);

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
