#pragma once
// The layers of src/ and the one rule between them: a file includes headers of its own layer
// and of the layers below it, never of a layer above or beside it. The build runs the check
// for each layer's library (layer_check), and a test runs it over the whole tree.
#include <string>
#include <string_view>
#include <vector>

// The layers bottom to top. screen and data stand side by side: neither includes the other, and
// so do the programs on top, kv and the tools (the iCalendar helper).
//   platform < host < model < screen | data < features < app < kv | tools
// -1 for a folder that is no layer.
int layer_rank(std::string_view layer);

// Whether a file of layer from may include a header of layer to.
bool include_allowed(std::string_view from, std::string_view to);

struct UpwardInclude {
  std::string file;    // relative to the source root, e.g. "screen/panels.cpp"
  int line = 0;        // 1-based
  std::string header;  // as written, e.g. "features/menu/menu_page.h"
};

// Every include of a project header by the files under root/layer (or under root when layer is
// empty) that breaks the rule, in file and line order. Quoted and angle-bracket includes count
// alike; a quoted one is also read relative to the including file ("../features/x.h"). An
// angle-bracket header whose first folder is no layer is the system's; a quoted header of a
// folder that is no layer breaks the rule; a header named without a folder that is not beside
// the file ("sjis_tables.h") is one the build generates and is no layer's.
std::vector<UpwardInclude> find_upward_includes(const std::string& root, const std::string& layer);

// The circles of includes over the files under root: groups of modules (a header and the source
// file of the same name count as one, "data/configuration") each of which reaches every other
// through includes. Each group is sorted, the groups in order of their first module; empty when
// there is none.
std::vector<std::vector<std::string>> find_include_circles(const std::string& root);
