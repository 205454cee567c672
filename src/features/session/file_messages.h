#pragma once
// The messages of failed saves, on the message strip at the top of the screen: why a file
// could not be written, or where the user's text went instead. Each waits for a key while the
// clock keeps running, then puts the strip back.
#include <string>

#include "host/posix/dos.h"

struct Context;

// Tells the outcome of a save of name when it was not simply saved: the side file that took
// the text (ctx.files.last_side_name), or why nothing could be written.
void tell_save_outcome(Context& ctx, SaveOutcome outcome, const char* name);

// The text that tells why the last rewrite failed (ctx.files.record), naming its file; when
// nothing was recorded, fallback_name is named as a file that could not be saved.
std::string save_failure_text(const Context& ctx, const char* fallback_name);
// Shows save_failure_text with a beep.
void tell_save_failure(Context& ctx, const char* fallback_name);
// Tells that name had changed on disk since it was read, so that the user's text was saved in
// side_name beside it instead.
void tell_saved_beside(Context& ctx, const char* name, const char* side_name);
// Tells that the schedule file name holds more records than the table takes (1500): the
// others stay in the file as they are, unseen.
void tell_records_left(Context& ctx, const char* name);
// Tells that name had changed on disk and the user's change was added to what it now holds.
void tell_merged(Context& ctx, const char* name);
