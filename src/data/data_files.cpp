/*
 * Opens and closes the program's data files through two shared slots and works out where a DOS
 * path lies on the host. open_data_file picks the slot from the mode, turns the name into a host
 * path, has the data directory made before a write and opens the file with the care its name calls
 * for. A caller must close with a mode of the same slot, and a new open closes whatever that slot
 * still held.
 */
#include "data/data_files.h"

#include <strings.h>

#include <string>

#include "host/posix/data_directory.h"

DosFile& data_file_slot(DataContext& ctx, int mode) { return mode >= 4 ? ctx.files.b : ctx.files.a; }

std::vector<std::string> data_file_host_paths(const DataContext& ctx,
                                              const std::vector<std::string>& dos_paths) {
  const std::string& host_dir = ctx.process.data_host_directory;
  // No drive reaches the data directory: a bare name is looked up there as a drive would,
  // exactly first, then ignoring letter case.
  const bool beside_configuration = ctx.process.data_directory.empty() && !host_dir.empty();
  std::vector<std::string> bare, others;
  for (const std::string& p : dos_paths) {
    const bool bare_name = !p.empty() && p.find_first_of("\\/:") == std::string::npos;
    (beside_configuration && bare_name ? bare : others)
        .push_back(beside_configuration && bare_name ? "A:\\" + p : p);
  }
  std::vector<std::string> bare_hosts, other_hosts;
  if (!bare.empty()) {
    DosDrives data_directory_only;
    data_directory_only.drives.push_back({host_dir, ""});
    bare_hosts = dos_to_host_paths(data_directory_only, bare);
  }
  if (!others.empty()) other_hosts = dos_to_host_paths(ctx.machine.dos, others);
  std::vector<std::string> hosts;
  std::size_t next_bare = 0, next_other = 0;
  // Puts the results back into the order of dos_paths by repeating the first loop's test, so the
  // two tests must stay the same. With no drive on the data directory, "X.DAT", "B:\Y" and "Z.DAT"
  // take bare_hosts[0], other_hosts[0] and bare_hosts[1].
  for (const std::string& p : dos_paths) {
    const bool bare_name = !p.empty() && p.find_first_of("\\/:") == std::string::npos;
    hosts.push_back(beside_configuration && bare_name ? bare_hosts[next_bare++] : other_hosts[next_other++]);
  }
  return hosts;
}

std::string data_file_host_path(const DataContext& ctx, const std::string& dos_path) {
  return data_file_host_paths(ctx, {dos_path}).front();
}

bool open_data_file(DataContext& ctx, const char* name, int mode) {
  // Modes 3 and 7 would give 3 as mode % 4, one past the end of kModes. The test stands before the
  // close, so a call refused here leaves the slots as they were.
  if (mode < 0 || mode > 6 || mode == 3 || name == nullptr) return false;
  DosFile& file = data_file_slot(ctx, mode);
  file.close();
  std::string dos_path =
      mode < 4 ? std::string(ctx.process.data_directory.c_str()) + name : std::string(name);
  std::string host_path = data_file_host_path(ctx, dos_path);
  if (host_path.empty()) {
    // Only a rewrite or an append records the reason; a read of a path that no drive holds just
    // returns false.
    if (mode % 4 != 0) {
      ctx.files.record.last_error = FileError::no_directory;
      ctx.files.record.last_path = dos_path;
    }
    return false;
  }
  static constexpr DosFile::Mode kModes[] = {DosFile::Mode::read, DosFile::Mode::write,
                                             DosFile::Mode::append};
  if (mode % 4 != 0) make_data_directory_before_writing(ctx);
  return file.open(host_path, kModes[mode % 4], data_file_care(name));
}

// Drops drive and directory and ignores letter case, so "A:\WORK\kv_exe.bat" counts as scratch.
FileCare data_file_care(const char* name) {
  const char* base = name;
  for (const char* p = name; *p != '\0'; ++p)
    if (*p == '\\' || *p == ':' || *p == '/') base = p + 1;
  for (const char* scratch : {"KV_EXE.BAT", "KV_EXE2.BAT"})
    if (strcasecmp(base, scratch) == 0) return FileCare::scratch;
  for (const char* archive : {"KV_SCHED.OLD", "KV_SCHED.TMP"})
    if (strcasecmp(base, archive) == 0) return FileCare::durable;
  return FileCare::checked;
}

void make_data_directory_before_writing(DataContext& ctx) {
  // The user data directory comes into being with the first file written into it.
  if (!ctx.process.make_data_directory_first) return;
  make_data_directory(ctx.process.data_host_directory);
  ctx.process.make_data_directory_first = false;
}

bool close_data_file(DataContext& ctx, int mode) { return data_file_slot(ctx, mode).close(); }

std::string data_path(const DataContext& ctx, const char* name) {
  return std::string(ctx.process.data_directory.c_str()) + name;
}
