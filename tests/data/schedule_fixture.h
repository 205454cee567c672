#pragma once
// A program context whose data directory is a fresh temporary host directory, with today set.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "startup/context.h"
#include "support/test_host.h"

struct ScheduleDir {
  Machine machine;
  TestHost host;
  Context ctx{machine, host};
  std::filesystem::path dir;

  explicit ScheduleDir(const char* today = "1992/05/03") {
    char templ[] = "/tmp/korvex-sched-XXXXXX";
    dir = mkdtemp(templ);
    set_test_clock(machine, 0);
    dos_load_drives(machine.dos, dir.string());
    ctx.process.data_directory = (host_to_dos_path(machine.dos, dir.string()) + "\\").c_str();
    ctx.process.configuration_name = "KV_DATA.DAT";
    ctx.header.today.today_key = today;
  }
  ~ScheduleDir() {
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
  }
  ScheduleDir(const ScheduleDir&) = delete;
  ScheduleDir& operator=(const ScheduleDir&) = delete;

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
};
