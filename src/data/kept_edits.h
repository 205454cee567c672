#pragma once
// The text of an editor that was still open when a signal ended the program (the terminal
// closed, SIGTERM): written to a side file beside its data file, and named in a note in the
// data directory (KV_KEPT.TMP) that the next start tells the user of and then removes.
#include <string>
#include <vector>

struct DataContext;

// Writes text to a new side file of the data file name (mode 1: name in the data directory;
// mode 5: a full DOS path): name.NEW, or the first of .NE1 to .NE9 that is not there yet, created
// exclusively so that nothing already there is overwritten or followed. Returns the side file's
// name as it was given (its directory kept), empty when none could be written.
std::string keep_text_beside(DataContext& ctx, const std::string& name, int mode, const std::string& text);

// Adds a side file's name to the note of kept edits.
void note_kept_edit(DataContext& ctx, const std::string& side_name);

// The names in the note of kept edits, one for each edit kept (none without a note, or when the
// note is not the user's own file); the note is removed.
std::vector<std::string> take_kept_edits(DataContext& ctx);
