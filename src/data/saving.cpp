/*
 * Writes a text to its data file or, when that write fails because the file changed on disk, to a
 * side file next to it. The side name is picked once per file name and kept in
 * ctx.files.side_names for later saves. A separate sweep clears stale temporaries from the data,
 * memo and mirror directories.
 */
#include "data/saving.h"

#include "data/data_context.h"
#include "data/configuration.h"

namespace {

bool write_all(DataContext& ctx, const std::string& name, int mode, const std::string& text) {
  if (!open_data_file(ctx, name.c_str(), mode)) return false;
  data_file_slot(ctx, mode).write(text.data(), text.size());
  return close_data_file(ctx, mode);
}

std::string host_path_of(DataContext& ctx, const std::string& name, int mode) {
  const std::string dos_path = mode < 4 ? std::string(ctx.process.data_directory.c_str()) + name : name;
  return data_file_host_path(ctx, dos_path);
}

}  // namespace

std::string side_file_name(DataContext& ctx, const std::string& name, int mode) {
  // Looked up before the disk is probed: once a save has made MEMO.NEW, a new probe would find it
  // taken and move on to MEMO.NE1.
  for (const auto& [file, side] : ctx.files.side_names)
    if (file == name) return side;
  const std::size_t dir_end = name.find_last_of("\\:");
  const std::size_t dot = name.rfind('.');
  // A dot counts only after the last separator: A:\MY.DIR\MEMO stays whole, while KV_MEMO1.DAT
  // gives KV_MEMO1.
  const std::string stem = dot != std::string::npos && (dir_end == std::string::npos || dot > dir_end)
                               ? name.substr(0, dot)
                               : name;
  std::string side = stem + ".NEW";
  for (char digit = '1'; digit <= '9'; ++digit) {
    const std::string host = host_path_of(ctx, side, mode);
    // A name held by anything, a link that leads nowhere too, is taken.
    if (host.empty() || !dos_file_stamp(host).exists) break;
    side = stem + ".NE" + digit;
  }
  ctx.files.side_names.emplace_back(name, side);
  return side;
}

SaveOutcome save_text_file(DataContext& ctx, const std::string& name, int mode, const std::string& text) {
  if (write_all(ctx, name, mode, text)) return SaveOutcome::saved;
  // Read before the second write_all, which may record an error of its own.
  if (ctx.files.record.last_error != FileError::changed_on_disk) return SaveOutcome::failed;
  const std::string side = side_file_name(ctx, name, mode);
  if (!write_all(ctx, side, mode, text)) return SaveOutcome::failed;
  ctx.files.last_side_name = side;
  return SaveOutcome::saved_beside;
}

void remove_stale_save_files(DataContext& ctx, int64_t now_s) {
  const Settings& settings = ctx.model.settings;
  const std::string directories[] = {ctx.process.data_directory.c_str(), settings.memo_directory.c_str(),
                                     settings.mirror_directory.c_str()};
  std::string done[3];
  for (int i = 0; i < 3; ++i) {
    // The data directory is the configuration's host directory also where no drive reaches it.
    if (i == 0 && directories[0].empty()) {
      done[0] = ctx.process.data_host_directory;
    } else if (!directories[i].empty()) {
      done[i] = dos_to_host_path(ctx.machine.dos, directories[i]);
    }
    // Compared as host paths, so a setting that resolves to an earlier entry's directory is not
    // swept twice.
    if (done[i].empty() || (i > 0 && done[i] == done[0]) || (i > 1 && done[i] == done[1])) continue;
    remove_stale_temporaries(done[i], now_s);
  }
}
