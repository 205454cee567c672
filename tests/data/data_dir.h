#pragma once
// A program context whose data directory is a fresh temporary host directory.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "features/context.h"
#include "support/test_host.h"

struct DataDir {
  Machine machine;
  TestHost host;
  Context ctx{machine, host};
  std::filesystem::path dir;

  DataDir() {
    char templ[] = "/tmp/korvex-data-XXXXXX";
    dir = mkdtemp(templ);
    set_test_clock(machine, 0);
    dos_load_drives(machine.dos, dir.string());
    ctx.process.data_directory = (host_to_dos_path(machine.dos, dir.string()) + "\\").c_str();
    ctx.process.configuration_name = "KV_DATA.DAT";
  }
  ~DataDir() {
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);  // a test may lock it
    std::filesystem::remove_all(dir, ec);
  }
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;

  std::filesystem::path path(const std::string& name) const { return dir / name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
  // The DOS form of a host directory below the data directory, with its final backslash.
  std::string dos_dir(const std::filesystem::path& host_dir) const {
    return host_to_dos_path(machine.dos, host_dir.string()) + "\\";
  }
};
