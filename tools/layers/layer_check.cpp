// layer_check ROOT LAYER [STAMP]: fails (exit code 1) and lists every include of a file under
// ROOT/LAYER that runs upward or sideways; on success touches STAMP.
#include <cstdio>
#include <fstream>

#include "layer_rules.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: layer_check ROOT LAYER [STAMP]\n");
    return 2;
  }
  if (layer_rank(argv[2]) < 0) {
    std::fprintf(stderr, "layer_check: %s is no layer\n", argv[2]);
    return 2;
  }
  const auto found = find_upward_includes(argv[1], argv[2]);
  for (const UpwardInclude& u : found)
    std::fprintf(stderr, "%s/%s:%d: error: the %s layer may not include \"%s\"\n", argv[1], u.file.c_str(),
                 u.line, argv[2], u.header.c_str());
  if (!found.empty()) return 1;
  if (argc > 3) std::ofstream(argv[3]).put('\n');
  return 0;
}
