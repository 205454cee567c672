#pragma once
// What the program's waits call into. A frontend presents the machine's state, waits for input
// or a deadline, and runs child programs with the terminal handed over. No Part knows which
// frontend runs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/exit_notice.h"

struct Machine;

class Host {
 public:
  virtual ~Host() = default;

  // Called by a key read that found the queue empty: presents what changed, then waits until
  // input arrives (it is fed into machine.keys / machine.mouse) or until the idle tick next has
  // work. The headless driver feeds its next scripted key here, or advances its clock one retrace.
  virtual void wait_for_input(Machine& machine) = 0;

  // An explicit wait of the program (retraces, beeps, delays): presents, then sleeps or advances
  // the virtual clock until the machine clock reaches until_us. Input arriving meanwhile is queued.
  virtual void sleep_until(Machine& machine, int64_t until_us) = 0;

  // Presents the current state now (for example before a long computation).
  virtual void present(Machine& machine) = 0;

  // Runs a host command line (empty = an interactive command interpreter) in host directory dir
  // with the terminal handed over; returns its exit status (-1 when it could not be started).
  virtual int run_child(Machine& machine, const std::string& command, const std::string& dir) = 0;

  // Console output while the program does not own the screen (before screen_setup, after
  // screen_restore): shown on the host's normal screen. Bytes are Shift-JIS.
  virtual void passthrough(const char* sjis, std::size_t n) = 0;

  // Ends the process: final dumps and terminal restore first. Never returns.
  [[noreturn]] virtual void exit_process(Machine& machine, int code) = 0;

  // kv's pipe (host/exit_notice.h): exit_process gives it the exit code last of all.
  ExitNotice exit_notice;
};
