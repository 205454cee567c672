// Feeds arbitrary bytes to the configuration reader as KV_DATA.DAT, then writes the model back
// and reads the written file again, several times. The first rounds may still change bytes: a
// function-key title that begins with blanks loses one of them at each round until its label
// no longer needs the extra blank. After that, what the writer wrote must read and write back
// to the same bytes.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "data/configuration.h"
#include "data/configuration_writer.h"
#include "features/context.h"
#include "host/host.h"
#include "host/null_host.h"

namespace {

std::string& data_directory() {
  static std::string dir = [] {
    // A memory file system keeps the atomic rewrites (each one flushed to the disk) fast.
    char templ[] = "/dev/shm/korvex-fuzz-XXXXXX";
    if (access("/dev/shm", W_OK) != 0) std::strcpy(templ, "/tmp/korvex-fuzz-XXXXXX");
    const char* made = mkdtemp(templ);
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  return dir;
}

std::string read_all(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
  }
  return out;
}

struct Run {
  Machine machine;
  NullHost host;
  Context ctx{machine, host};
  explicit Run(const std::string& dir) {
    machine.clock.is_virtual = true;
    dos_load_drives(machine.dos, dir);
    ctx.process.data_directory = (host_to_dos_path(machine.dos, dir) + "\\").c_str();
    ctx.process.configuration_name = "KV_DATA.DAT";
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = data_directory();
  const std::string file = dir + "/KV_DATA.DAT";
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  std::string written[6];
  for (std::string& w : written) {
    auto run = std::make_unique<Run>(dir);
    if (!load_configuration(run->ctx)) std::abort();
    // DAT_PATH from the input would mirror the file to any directory of this machine.
    run->ctx.model.settings.mirror_directory.clear();
    save_configuration(run->ctx);
    w = read_all(file);
  }
  if (written[4] != written[5]) std::abort();
  return 0;
}
