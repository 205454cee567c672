// The window frontend of the korvex executable: loads the module that holds the SDL window
// (korvex_window.so beside the executable, or in ../lib/korvex) only when --window asks for it.
#include <dlfcn.h>

#include <filesystem>

#include "host/pixel/window_host.h"

namespace {

using MakeWindowHost = Host* (*)(Machine&, const DumpPaths&, std::string*);

std::string module_path() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "korvex_window.so";
  const std::filesystem::path dir = self.parent_path();
  for (const std::filesystem::path& p :
       {dir / "korvex_window.so", dir / ".." / "lib" / "korvex" / "korvex_window.so"})
    if (std::filesystem::exists(p, ec)) return p.string();
  return (dir / "korvex_window.so").string();
}

}  // namespace

std::unique_ptr<Host> make_window_host(Machine& machine, const DumpPaths& final_dumps, std::string* error) {
  const std::string path = module_path();
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    *error = std::string("cannot load the window frontend: ") + dlerror();
    return nullptr;
  }
  auto make = reinterpret_cast<MakeWindowHost>(dlsym(module, "korvex_make_window_host"));
  if (make == nullptr) {
    *error = "cannot load the window frontend: " + path + " has no entry point";
    return nullptr;
  }
  // The module stays loaded for the rest of the process: the host it made lives in it.
  return std::unique_ptr<Host>(make(machine, final_dumps, error));
}
