#pragma once
// The helper programs korvex-window and korvex-ics: beside the running executable in a build
// tree, in the helper directory of an installation (lib/korvex beside bin).
#include <string>

// The helper's path: beside the executable where it is there, else where an installation keeps
// it, else beside the executable (so that the error names a sensible place).
std::string helper_program(const char* name);
