/*
 * Keeps a text in a new file beside the one it was meant for, and remembers the names of such
 * files in a note. keep_text_beside returns the side name, note_kept_edit adds a name as one line
 * of the note, and take_kept_edits later reads the names back and deletes the note.
 */
#include "data/kept_edits.h"

#include <unistd.h>

#include <cerrno>

#include "data/data_context.h"
#include "data/data_files.h"
#include "host/posix/kept_files.h"

namespace {

constexpr const char kNote[] = "KV_KEPT.TMP";
constexpr std::size_t kNoteLimit = 4096;

std::string host_path_of(DataContext& ctx, const std::string& name, int mode) {
  const std::string dos_path = mode < 4 ? std::string(ctx.process.data_directory.c_str()) + name : name;
  return data_file_host_path(ctx, dos_path);
}

// An empty result means there is no place for the note; both users of the path then do nothing.
std::string note_path(DataContext& ctx) {
  if (!ctx.process.data_host_directory.empty()) return ctx.process.data_host_directory + "/" + kNote;
  return ctx.process.data_directory.empty() ? std::string() : host_path_of(ctx, kNote, 1);
}

}  // namespace

std::string keep_text_beside(DataContext& ctx, const std::string& name, int mode, const std::string& text) {
  if (mode < 4) make_data_directory_before_writing(ctx);
  const std::size_t dir_end = name.find_last_of("\\:");
  // A dot starts an extension only after the last directory mark: "MEMO.TXT" becomes "MEMO.NEW",
  // but "A:\A.B\MEMO" becomes "A:\A.B\MEMO.NEW".
  const std::size_t dot = name.rfind('.');
  const std::string stem =
      dot != std::string::npos && (dir_end == std::string::npos || dot > dir_end) ? name.substr(0, dot) : name;
  for (const char* extension : {".NEW", ".NE1", ".NE2", ".NE3", ".NE4", ".NE5", ".NE6", ".NE7", ".NE8", ".NE9"}) {
    const std::string side = stem + extension;
    const std::string host = host_path_of(ctx, side, mode);
    if (host.empty()) return std::string();
    if (write_new_file(host, text)) return side;
    // A name already taken leads on to the next extension; any other error ends the search with an
    // empty name, as does running out of extensions.
    if (errno != EEXIST) return std::string();
  }
  return std::string();
}

void note_kept_edit(DataContext& ctx, const std::string& side_name) {
  const std::string path = note_path(ctx);
  if (!path.empty()) append_to_own_file(path, side_name + "\n");
}

std::vector<std::string> take_kept_edits(DataContext& ctx) {
  std::vector<std::string> names;
  const std::string path = note_path(ctx);
  std::string note;
  if (path.empty() || !read_own_file(path, kNoteLimit, &note)) return names;
  ::unlink(path.c_str());
  std::size_t at = 0;
  while (at < note.size()) {
    const std::size_t end = note.find('\n', at);
    // A last line without a line feed is still taken.
    const std::string line = note.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty()) names.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return names;
}
