/*
 * Plays a script against the program, with polls for input as the only thing that advances it.
 * Each poll calls step, which moves the virtual clock and then releases a button, goes on waiting
 * or takes the next step. Both ways out of the process run finish for the final dumps, but only
 * exit_process sends the exit notice.
 */
#include "host/headless/headless_host.h"

#include <cstdlib>

#include "host/posix/child_process.h"
#include "platform/machine.h"

HeadlessHost::HeadlessHost(std::vector<ScriptStep> script, DumpPaths final_dumps, std::string dump_dir,
                           std::FILE* out)
    : script_(std::move(script)),
      final_dumps_(std::move(final_dumps)),
      dump_dir_(std::move(dump_dir)),
      out_(out) {}

namespace {

void set_mouse(Machine& m, int x, int y) {
  MouseDriver& d = m.mouse;
  move_mouse_to(d, x, y);
  ++d.generation;
}

}  // namespace

bool HeadlessHost::step(Machine& m) {
  m.clock.virtual_us += kRetraceMicros;
  // The release takes a poll to itself, ahead of the next step, so the program gets one poll in
  // which it can see the button down.
  if (release_pending_) {
    m.mouse.left = m.mouse.right = false;
    ++m.mouse.generation;
    release_pending_ = false;
    return true;
  }
  if (waiting_) {
    // Once the time is reached, control falls through and the next step is taken in this same
    // poll.
    if (m.clock.virtual_us < wait_end_us_) return true;
    waiting_ = false;
  }
  // Dumps take no poll of their own: they show the screen as the program left it.
  while (next_ < script_.size() && script_[next_].kind == ScriptStep::Kind::dump) {
    write_dumps(m, named_dumps(dump_dir_, script_[next_].bytes));
    ++next_;
  }
  // Tested after the dump loop, so dumps at the end of a script are still written.
  if (next_ >= script_.size()) return false;
  const ScriptStep& s = script_[next_++];
  switch (s.kind) {
    case ScriptStep::Kind::keys:
      for (const KeyPress& key : s.keys) press_key(m, key);
      break;
    case ScriptStep::Kind::shift_down:
      m.keys.shift_held = true;
      break;
    case ScriptStep::Kind::shift_up:
      m.keys.shift_held = false;
      break;
    case ScriptStep::Kind::wait:
      waiting_ = true;
      // Counted from the clock as this poll has already advanced it.
      wait_end_us_ = m.clock.virtual_us + s.wait_us;
      break;
    case ScriptStep::Kind::move:
      set_mouse(m, s.x, s.y);
      break;
    case ScriptStep::Kind::click:
    case ScriptStep::Kind::rclick:
      set_mouse(m, s.x, s.y);
      (s.kind == ScriptStep::Kind::click ? m.mouse.left : m.mouse.right) = true;
      release_pending_ = true;
      break;
    case ScriptStep::Kind::dump:
      break;
  }
  return true;
}

void HeadlessHost::wait_for_input(Machine& m) {
  if (!step(m)) {
    finish(m);
    std::exit(kScriptExhaustedExit);
  }
}

void HeadlessHost::sleep_until(Machine& m, int64_t until_us) {
  // A time already past leaves the clock where it is; it is never turned back.
  if (until_us > m.clock.virtual_us) m.clock.virtual_us = until_us;
  begin_explicit_wait(m.clock, until_us);
}

void HeadlessHost::present(Machine&) {}

int HeadlessHost::run_child(Machine& m, const std::string& command, const std::string& dir) {
  // Text still in the buffer could otherwise appear after what the child prints to the same
  // output.
  std::fflush(out_);
  return run_host_command(command, dir, true, static_cast<long>(m.clock.child_time_limit_s));
}

void HeadlessHost::passthrough(const char* sjis, std::size_t n) {
  const std::string text = passthrough_.feed(sjis, n);
  std::fwrite(text.data(), 1, text.size(), out_);
}

void HeadlessHost::finish(Machine& m) {
  write_dumps(m, final_dumps_);
  std::fflush(out_);
  std::fflush(stderr);
}

void HeadlessHost::exit_process(Machine& m, int code) {
  // The dumps must be complete before the notice goes out, since its reader may carry on at once.
  finish(m);
  give_exit_notice(exit_notice, code, m.handed, m.heap.exhausted);
  std::exit(code);
}
