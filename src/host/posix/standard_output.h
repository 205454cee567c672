#pragma once
// The end of a command's output on stdout: what could not be written (a full disk, a closed
// pipe, /dev/full) is told on stderr, and the command then fails.
//
//   print_usage(stdout);
//   return finish_standard_output("korvex");   // 0, or 1 after "korvex: cannot write ..."

// Flushes stdout; 0 when everything written reached it, else 1 after a line on stderr naming
// the program and the reason.
int finish_standard_output(const char* program);
