/*
 * Finds project includes that break the order of a ranked table of layers, and groups of modules
 * that include each other in a circle. Both searches list the sources under a directory, scan them
 * line by line and turn an include into a path under the source root. One then compares the first
 * directory of that path with the includer's own; the other drops the extensions and looks for
 * cycles in the resulting graph. Nothing is preprocessed, so an include inside an inactive #if
 * counts too.
 */
#include "layer_rules.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace {

struct Layer {
  std::string_view name;
  int rank;
};

// Two layers of equal rank are siblings: neither may include the other, so screen and data (both
// 3) stay apart, as do kv and tools (both 6).
constexpr std::array<Layer, 9> kLayers = {{{"platform", 0},
                                           {"host", 1},
                                           {"model", 2},
                                           {"screen", 3},
                                           {"data", 3},
                                           {"features", 4},
                                           {"app", 5},
                                           {"kv", 6},
                                           {"tools", 6}}};

// Without a slash, find gives npos and the whole path comes back, so a file directly under the
// root is its own first component and has no rank.
std::string_view first_component(std::string_view path) { return path.substr(0, path.find('/')); }

// The header of a line `#include "x"` or `#include <x>`; empty for any other line.
struct IncludeLine {
  // Points into the scanned line, so it is valid only until the next line is read.
  std::string_view header;
  bool angle = false;
};
IncludeLine include_of(std::string_view line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string_view::npos || line.compare(i, 7, "include") != 0) return {};
  // Whatever follows the word must be a quote or an angle bracket, which also turns away
  // #include_next and an include of a macro.
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string_view::npos || (line[i] != '"' && line[i] != '<')) return {};
  const bool angle = line[i] == '<';
  const std::size_t end = line.find(angle ? '>' : '"', i + 1);
  if (end == std::string_view::npos) return {};
  return {line.substr(i + 1, end - i - 1), angle};
}

// The project header an include names, as a path under the source root ("features/context.h"),
// or empty when it names none: a system header in angle brackets, or a header the build
// generates ("sjis_tables.h"). A quoted include may be spelled relative to the including file
// ("panel.h", "../features/context.h"); a path that leaves the root names no layer.
std::string project_header(const std::filesystem::path& base, const std::filesystem::path& file,
                           const IncludeLine& include) {
  namespace fs = std::filesystem;
  const std::string_view header = include.header;
  if (include.angle) return layer_rank(first_component(header)) >= 0 ? std::string(header) : std::string();
  const fs::path beside = file.parent_path() / fs::path(header);
  std::error_code error;
  // From root/features/a.h, "../host/b.h" becomes root/host/b.h and then "host/b.h". The prefix
  // "(outside)" has no rank, so include_allowed refuses it.
  if (header.starts_with("./") || header.starts_with("../") || fs::exists(beside, error)) {
    const std::string relative = beside.lexically_normal().lexically_relative(base).generic_string();
    return relative.empty() || relative.starts_with("..") ? "(outside)/" + std::string(header) : relative;
  }
  // A bare name that is not beside the file counts as generated; one with a slash is taken as
  // already relative to the root.
  if (header.find('/') == std::string_view::npos) return {};
  return std::string(header);
}

bool is_source(const std::filesystem::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".cpp";
}

}  // namespace

int layer_rank(std::string_view layer) {
  for (const Layer& l : kLayers)
    if (l.name == layer) return l.rank;
  return -1;
}

bool include_allowed(std::string_view from, std::string_view to) {
  const int f = layer_rank(from), t = layer_rank(to);
  // An unknown name on either side is refused, even when both are the same.
  if (f < 0 || t < 0) return false;
  return from == to || t < f;
}

namespace {

// The source files under start, in path order.
std::vector<std::filesystem::path> source_files(const std::filesystem::path& start) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code error;
  if (!fs::is_directory(start, error)) return files;
  for (fs::recursive_directory_iterator it(start, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file(error) && is_source(it->path())) files.push_back(it->path());
  // Directory iteration has no specified order; sorting keeps the reports the same from run to
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

// Calls found(line number, include as written, project header or empty) for each include of file.
void for_each_include(const std::filesystem::path& base, const std::filesystem::path& file,
                      const std::function<void(int, std::string_view, const std::string&)>& found) {
  std::ifstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const IncludeLine include = include_of(line);
    if (include.header.empty()) continue;
    found(number, include.header, project_header(base, file, include));
  }
}

// Makes a header and its source one node: features/context.h and features/context.cpp both give
// "features/context".
std::string module_of(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

}  // namespace

std::vector<UpwardInclude> find_upward_includes(const std::string& root, const std::string& layer) {
  const std::filesystem::path base(root);
  std::vector<UpwardInclude> found;
  for (const std::filesystem::path& file : source_files(layer.empty() ? base : base / layer)) {
    const std::string relative = file.lexically_relative(base).generic_string();
    const std::string_view from = first_component(relative);
    for_each_include(base, file, [&](int number, std::string_view written, const std::string& header) {
      if (header.empty() || include_allowed(from, first_component(header))) return;
      // The written text is copied because its view ends with the line.
      found.push_back({relative, number, std::string(written)});
    });
  }
  return found;
}

std::vector<std::vector<std::string>> find_include_circles(const std::string& root) {
  const std::filesystem::path base(root);
  std::map<std::string, std::set<std::string>> edges;
  for (const std::filesystem::path& file : source_files(base)) {
    const std::string from = module_of(file.lexically_relative(base).generic_string());
    std::set<std::string>& to = edges[from];
    for_each_include(base, file, [&](int, std::string_view, const std::string& header) {
      // A source including its own header would be an edge to itself, so it is left out.
      if (!header.empty() && module_of(header) != from) to.insert(module_of(header));
    });
  }
  // Tarjan's strongly connected components; a component of more than one module is a circle.
  std::map<std::string, int> index, low;
  std::set<std::string> on_stack;
  std::vector<std::string> stack;
  std::vector<std::vector<std::string>> circles;
  int next = 0;
  // For a->b->c->a the indexes are 0, 1, 2. c sees a on the stack and gets low 0, which passes
  // back to b and a; only a has low equal to index, so it pops all three as one circle.
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    on_stack.insert(v);
    for (const std::string& w : edges[v]) {
      if (!index.contains(w)) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (on_stack.contains(w)) {
        // A module already off the stack belongs to a finished component and must not lower this
        // one.
        low[v] = std::min(low[v], index[w]);
      }
    }
    if (low[v] != index[v]) return;
    std::vector<std::string> component;
    std::string w;
    do {
      w = stack.back();
      stack.pop_back();
      on_stack.erase(w);
      component.push_back(w);
    } while (w != v);
    if (component.size() < 2) return;
    std::sort(component.begin(), component.end());
    circles.push_back(std::move(component));
  };
  // The names are copied first because visit, through edges[v], may add nodes for headers that
  // were not scanned.
  std::vector<std::string> modules;
  for (const auto& [module, to] : edges) modules.push_back(module);
  for (const std::string& module : modules)
    if (!index.contains(module)) visit(module);
  std::sort(circles.begin(), circles.end());
  return circles;
}
