#pragma once
// What the editors hold that is not saved yet, kept when a signal ends the program: the terminal
// closed (SIGHUP) or SIGTERM while the schedule editor, a memo, a registration form or the
// environment settings were open.
// Each editor makes an UnsavedEdit while its text is open; at the end every one still open writes
// its text to a side file beside its data file (KV_SCHED.NEW, QD921219.NEW, KV_DATA.NEW, .NE1 to
// .NE9 when taken), and the next start names the side files on the message strip.
#include <functional>
#include <string>

struct Context;

// Ends the process on the signal in machine.end_signal, with exit code 128 + the signal: every
// open editor's text is kept first and noted for the next start, then the screen is given back.
[[noreturn]] void end_on_signal(Context& ctx);

class UnsavedEdit {
 public:
  // keep writes the editor's text to its side file when it differs from what was loaded, and
  // returns the side file's name (empty when nothing was written). It runs at the end only, and
  // must ask nothing and show nothing.
  using Keep = std::function<std::string(Context&)>;
  UnsavedEdit(Context& ctx, Keep keep);
  ~UnsavedEdit();
  UnsavedEdit(const UnsavedEdit&) = delete;
  UnsavedEdit& operator=(const UnsavedEdit&) = delete;

 private:
  friend void end_on_signal(Context& ctx);
  Context& ctx_;
  Keep keep_;
  UnsavedEdit* outer_;
};

// At the start: names on the message strip the side files that the last end on a signal kept
// edits in (until a key), and forgets the note.
void tell_kept_edits(Context& ctx);
