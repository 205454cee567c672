// The export of a found list to a file of the user's choice.
#include <cctype>
#include <cstring>
#include <string>

#include "data/configuration.h"
#include "data/data_context.h"
#include "data/disk_heads.h"
#include "data/schedule_files.h"
#include "data/side_files.h"

namespace {

// Files the program keeps in its data directory (and memo directory).
constexpr const char* kOwnFiles[] = {
    "KV_DATA.DAT",  "KV_SCHED.DAT", "KV_SCHED.OLD", "KV_SCHED.TMP", "KV_EVENT.DAT", "KV_EXE.BAT",
    "KV_EXE2.BAT",  "KV_BAT.DAT",   "KV_FEP.DAT",   "KV_COLOR.DAT", "KV_W_COL.DAT", "KV_MAXIM.DAT",
    "KV_DRIVE.DAT", "KV_SYNC.DAT",  "KV_MEMO1.DAT", "KV_MEMO2.DAT", "KV_MEMO3.DAT", "KV_MEMO4.DAT", "KV_MEMO5.DAT",
};

std::string upper(const char* text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A daily memo: QDyymmdd.DAY.
bool is_daily_memo_name(const std::string& name) {
  if (name.size() != 12 || name.compare(0, 2, "QD") != 0 || name.compare(8, 4, ".DAY") != 0) return false;
  for (int i = 2; i < 8; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[static_cast<std::size_t>(i)]))) return false;
  return true;
}

}  // namespace

bool is_own_data_file_name(DataContext& ctx, const char* name) {
  const std::string n = upper(name);
  for (const char* own : kOwnFiles)
    if (n == own) return true;
  if (n == upper(ctx.process.configuration_name.c_str())) return true;
  if (!ctx.model.settings.search_file.empty() && n == upper(ctx.model.settings.search_file.c_str()))
    return true;
  return is_daily_memo_name(n);
}

bool write_export_file(DataContext& ctx, const ScheduleTable& table, int count, const char* name) {
  // The name is a file of the memo directory, nothing else: no other directory, and none of the
  // program's own files, which an export would silently replace.
  if (name == nullptr || name[0] == '\0' || std::strpbrk(name, "\\/:") != nullptr ||
      std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || is_own_data_file_name(ctx, name))
    return false;
  if (count > table.count()) count = table.count();
  const bool in_data_directory = ctx.model.settings.memo_directory.empty();
  int mode = 1;
  std::string path = name;
  if (!in_data_directory) {
    path = std::string(ctx.model.settings.memo_directory.c_str()) + "\\" + name;
    mode = 5;
  }
  if (!open_data_file(ctx, path.c_str(), mode)) return false;
  DosFile& file = mode == 1 ? ctx.files.a : ctx.files.b;
  for (int i = 0; i < count; ++i) {
    file.write(table[i].c_str());
    file.write("\n", 1);
  }
  if (!file.close()) return false;
  // The mirror holds copies of the data directory's files only.
  if (in_data_directory) mirror_data_file(ctx, name);
  if (ctx.model.settings.retract == 1) retract_disk_heads(ctx);
  return true;
}
