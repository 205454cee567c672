// Entry point of korvex. Host options are taken off by the frontend; the rest goes to the program.
#include <cstdio>

int main() {
  std::fputs("korvex: not built yet\n", stderr);
  return 1;
}
