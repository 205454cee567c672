// Entry point of korvex. The frontend takes the host options off the command line; the rest
// are the program's own arguments.
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/context.h"
#include "app/one_shot.h"
#include "app/startup.h"
#include "host/frontend.h"
#include "platform/machine.h"

namespace {

// The running executable: the host's counterpart of the program file the data directory
// falls back on.
std::string running_executable(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.string();
  return argv0 != nullptr ? std::filesystem::absolute(argv0, error).string() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  if (int code = 0; run_one_shot_command(argc, argv, &code)) return code;
  // The machine is large (text VRAM, graphics planes); it lives on the heap.
  auto machine = std::make_unique<Machine>();
  HostSetup setup = make_host(*machine, argc, argv);
  if (!setup.host) return setup.exit_code;
  auto ctx = std::make_unique<Context>(*machine, *setup.host);
  if (setup.args.size() > 1) ctx->process.arguments.assign(setup.args.begin() + 1, setup.args.end());
  ctx->process.host_executable = running_executable(argc > 0 ? argv[0] : nullptr);
  program_main(*ctx);
}
