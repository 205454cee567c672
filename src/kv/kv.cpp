// kv: how a user starts Korvex. Runs korvex with the given arguments; when it ends with exit
// code 0 it runs KV_EXE.BAT of the data directory, whose last line ("KV name") starts the loop
// again. Any other exit code ends kv with that code, and KV_EXE.BAT is then never run.
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/posix/batch_runner.h"
#include "platform/dos.h"

namespace {

bool is_file(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The korvex program: the one beside this kv first (a build tree, an install prefix), else
// the first along PATH.
std::string find_korvex() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    self[n] = '\0';
    std::string beside = directory_of(self) + "/korvex";
    if (is_file(beside) && access(beside.c_str(), X_OK) == 0) return beside;
  }
  return dos_search_path("korvex");
}

// Host options that take a value; kv keeps host options across restarts, except the key script
// (which the first life has used up).
bool takes_value(const std::string& option) {
  static const char* const kWithValue[] = {"--keys",       "--clock",    "--heap",    "--dump-text",
                                           "--dump-cells", "--dump-png", "--dump-dir"};
  for (const char* o : kWithValue)
    if (option == o) return true;
  return false;
}

struct Arguments {
  std::vector<std::string> host_options;
  std::vector<std::string> program;
};

Arguments split(const std::vector<std::string>& all) {
  Arguments a;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].rfind("--", 0) == 0 && all[i].size() > 2) {
      a.host_options.push_back(all[i]);
      if (takes_value(all[i]) && i + 1 < all.size()) a.host_options.push_back(all[++i]);
    } else {
      a.program.push_back(all[i]);
    }
  }
  return a;
}

std::vector<std::string> without_key_script(const std::vector<std::string>& options) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i] == "--keys") {
      ++i;
      continue;
    }
    out.push_back(options[i]);
  }
  return out;
}

// The data directory as the program finds it: the configuration name given (cut to 11 bytes)
// along the current directory and PATH, else KV_DATA.DAT the same way, else the directory of
// the korvex program. Empty when nothing is found (the current directory is used then).
std::string find_data_directory_host(const std::vector<std::string>& program_args,
                                     const std::string& korvex) {
  std::string found;
  if (!program_args.empty()) found = dos_search_path(program_args[0].substr(0, 11));
  if (found.empty()) found = dos_search_path("KV_DATA.DAT");
  if (found.empty()) found = korvex;
  if (found.empty()) return std::string();
  return directory_of(found);
}

int run_program(const std::string& binary, const std::vector<std::string>& args) {
  std::vector<std::string> argv{binary};
  argv.insert(argv.end(), args.begin(), args.end());
  int code = run_and_wait(argv, std::string());
  return code < 0 ? 127 : code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> all(argv + 1, argv + argc);
  if (!all.empty() && (all[0] == "-h" || all[0] == "--help")) {
    std::printf(
        "usage: kv [host options] [configuration file] [1]\n"
        "Starts the Korvex menu and runs the programs chosen in it; the menu comes back after each.\n");
    return 0;
  }
  std::string korvex = find_korvex();
  if (korvex.empty()) {
    std::fprintf(stderr, "kv: korvex not found beside kv or along PATH\n");
    return 127;
  }
  Arguments args = split(all);
  for (;;) {
    std::vector<std::string> run_args = args.host_options;
    run_args.insert(run_args.end(), args.program.begin(), args.program.end());
    int code = run_program(korvex, run_args);
    if (code != 0) return code;
    std::string data_dir = find_data_directory_host(args.program, korvex);
    std::string batch = (data_dir.empty() ? std::string(".") : data_dir) + "/KV_EXE.BAT";
    if (!is_file(batch)) return 0;
    BatchSession session;
    dos_load_drives(session.dos, data_dir);
    BatchOutcome outcome = run_batch_file(session, batch, {"KV_EXE"});
    if (!outcome.restart) return 0;
    args.host_options = without_key_script(args.host_options);
    args.program = outcome.arguments;
  }
}
