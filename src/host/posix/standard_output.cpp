#include "host/posix/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int finish_standard_output(const char* program) {
  // An earlier write may have failed already (its error stays on the stream) or the flush fails
  // now; either way errno tells why.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && !std::ferror(stdout)) return 0;
  const int error = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "%s: cannot write the output: %s\n", program, std::strerror(error));
  return 1;
}
