#pragma once
// Saving the user's text into a data file without overwriting a change made elsewhere: when
// the file changed on disk since the program read it (another Korvex, a text editor), the text
// goes to a side file beside it and the file keeps what the other one wrote.
#include <cstdint>
#include <string>

#include "host/posix/dos.h"

struct DataContext;

// Rewrites the data file name with text through open_data_file (mode 1: name in the data
// directory; mode 5: a full DOS path). When the file changed on disk since it was read, writes
// text to side_file_name (name) instead and returns saved_beside, the side name then in
// ctx.files.last_side_name. failed when nothing could be written (the reason in
// ctx.files.record).
SaveOutcome save_text_file(DataContext& ctx, const std::string& name, int mode, const std::string& text);

// The side file of name for this run: the same name with the extension .NEW, or the first of
// .NE1 to .NE9 that is not taken when another file holds that name already. Each later save of
// the same file in this run goes to the same side file.
std::string side_file_name(DataContext& ctx, const std::string& name, int mode);

// Removes the temporary files that killed saves left behind, once they are a day old (a save in
// progress is never disturbed), in every directory the program writes its files to: the data
// directory, the D_MEMO directory and the DAT_PATH mirror. now_s is the host's time in seconds.
void remove_stale_save_files(DataContext& ctx, int64_t now_s);
