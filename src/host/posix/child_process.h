#pragma once
// Running a host command line the way the program's command interpreter does: COMSPEC when it is
// set, else /bin/sh, with "-c" and the command (an empty command starts it interactively), in
// host directory dir (empty = the current one).
#include <string>

// Waits for the command; returns its exit status (128 + the signal when a signal ended it), or -1
// when it could not be started (no such directory or interpreter). With stdin_from_null the
// command reads from /dev/null instead of the terminal. With time_limit_s above 0 the command is
// sent SIGTERM when it still runs after that many seconds.
int run_host_command(const std::string& command, const std::string& dir, bool stdin_from_null,
                     long time_limit_s = 0);
