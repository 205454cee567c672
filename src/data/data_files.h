#pragma once
// The two shared data-file slots that every data file goes through, and the host paths of the
// data files.
#include <string>
#include <vector>

#include "data/data_context.h"

// The modes of open_data_file: a file of the data directory in slot A, or a full DOS path in
// slot B, each read, rewritten (created or emptied; an atomic rewrite on close) or appended to.
enum DataFileMode : int {
  kDataRead = 0,
  kDataRewrite = 1,
  kDataAppend = 2,
  kPathRead = 4,
  kPathRewrite = 5,
  kPathAppend = 6,
};

// Opens a data file into a shared slot. Modes 0, 1, 2 open data_directory + name for reading,
// writing (created or emptied; an atomic rewrite on close) and appending, into slot A; modes
// 4, 5, 6 do the same with name taken unchanged (a full DOS path) into slot B. Returns whether
// the file was opened; any other mode opens nothing. A rewrite takes the care that
// data_file_care gives its name; a refused one leaves its reason in ctx.files.record.
bool open_data_file(DataContext& ctx, const char* name, int mode);
// The host path of a data file's DOS path. The files of the data directory are named
// data_directory + name; when the drive table maps no drive onto the data directory its DOS
// form is empty and such a path is a bare name (no drive, no directory): that name is then the
// file of the host directory that holds the configuration, never one of the DOS current
// directory. Every other path is mapped through the drives. Empty when no drive holds it.
std::string data_file_host_path(const DataContext& ctx, const std::string& dos_path);
// The host paths of several such paths, looked up as if at one moment (each directory that has
// to be searched is read once).
std::vector<std::string> data_file_host_paths(const DataContext& ctx,
                                              const std::vector<std::string>& dos_paths);
// Makes the user data directory when this life keeps its data there and has not made it yet;
// every write into the data directory comes first through here.
void make_data_directory_before_writing(DataContext& ctx);
// The care of a rewrite by the file's name: the launch batch files KV_EXE.BAT and KV_EXE2.BAT,
// which live only until kv has run them, are scratch files; the archive KV_SCHED.OLD and its
// KV_SCHED.TMP, which the schedule writer moves itself, are durable; every other file is
// checked against what the program last read of it.
FileCare data_file_care(const char* name);
// The DOS path of a file of the data directory (data_directory + name).
std::string data_path(const DataContext& ctx, const char* name);
// The slot that a mode of open_data_file uses (0-2: slot A, 4-6: slot B).
DosFile& data_file_slot(DataContext& ctx, int mode);
// Closes the slot that mode opened. For a rewrite or an append, false when a write or the
// final rename failed (the old file then stays as it was).
bool close_data_file(DataContext& ctx, int mode);
