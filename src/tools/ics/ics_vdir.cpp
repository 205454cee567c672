/*
 * Lists, reads, writes and removes the item files of a directory. The three ways to write share
 * one start: the full text is written and synced under a hidden name, and only then renamed or
 * linked to the item's name. They differ in what an item already there means: one replaces it, one
 * does so only while it holds the expected text, one refuses. A failed step removes the temporary;
 * one left by a stopped process stays out of listings until remove_stale_temporaries takes it.
 */
#include "tools/ics/ics_vdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

bool ends_with(const std::string& s, const char* end) {
  const std::size_t n = std::strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take fewer bytes than it was given, so done marks where the next call goes on.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The temporary file of path: hidden, in the same directory, so that a rename replaces the item.
std::string temporary_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // For "/cal/a.ics" and pid 123 this gives "/cal/.a.ics.123.korvex-tmp"; the pid keeps two
  // processes writing the same item apart.
  return dir + "." + name + "." + std::to_string(::getpid()) + kTemporarySuffix;
}

bool write_temporary(const std::string& temp, const std::string& text) {
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  // Synced before the caller renames or links it, so that after a crash the item's name does not
  // stand for text that never reached the disk.
  const bool ok = write_all(fd, text) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !ok) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

// The new name itself lasts through a crash only once its directory is synced. Failure is not
// reported, as the item is already in place by then.
void sync_directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool list_vdir_items(const std::string& dir, std::vector<std::string>* names) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.' || !ends_with(name, ".ics")) continue;
    names->push_back(name);
  }
  ::closedir(d);
  std::sort(names->begin(), names->end());
  return true;
}

bool read_item_file(const std::string& path, std::string* text, std::size_t max) {
  // Without blocking on a FIFO, and only a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > max) {
    ::close(fd);
    return false;
  }
  text->clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text->append(buffer, static_cast<std::size_t>(n));
    // The size is checked again here because the file can grow after fstat.
    if (text->size() > max) {
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

bool replace_item_file(const std::string& path, const std::string& text) {
  const std::string temp = temporary_of(path);
  if (!write_temporary(temp, text)) return false;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  sync_directory_of(path);
  return true;
}

ItemWrite replace_item_file_if(const std::string& path, const std::string& before, const std::string& text,
                               bool remove) {
  const std::string temp = temporary_of(path);
  if (!remove && !write_temporary(temp, text)) return ItemWrite::failed;
  std::string now;
  // An item that is gone, unreadable or longer than the limit fails the read, and one extra byte
  // fails the comparison; all of these count as changed. The flag remove alone chooses removal,
  // and text is then not used.
  if (!read_item_file(path, &now, before.size() + 1) || now != before) {
    if (!remove) ::unlink(temp.c_str());
    return ItemWrite::changed;
  }
  if (remove) return ::unlink(path.c_str()) == 0 ? ItemWrite::done : ItemWrite::failed;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return ItemWrite::failed;
  }
  sync_directory_of(path);
  return ItemWrite::done;
}

bool create_item_file(const std::string& path, const std::string& text) {
  const std::string temp = temporary_of(path);
  if (!write_temporary(temp, text)) return false;
  // A hard link never replaces a file that is there.
  const bool ok = ::link(temp.c_str(), path.c_str()) == 0;
  ::unlink(temp.c_str());
  if (ok) sync_directory_of(path);
  return ok;
}

void remove_stale_temporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  // Names are collected first, so nothing is unlinked while the directory is still being read.
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() > 1 && name[0] == '.' && ends_with(name, kTemporarySuffix)) stale.push_back(name);
  }
  ::closedir(d);
  for (const std::string& name : stale) ::unlink((dir + "/" + name).c_str());
}

std::string item_name_for_uid(const std::string& uid) {
  std::string name;
  for (char c : uid) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_' || c == '@';
    name += plain ? c : '_';
  }
  // A leading dot would hide the item from list_vdir_items: ".x" becomes "item.x.ics", and an
  // empty UID "item.ics".
  if (name.empty() || name[0] == '.') name.insert(0, "item");
  // Leaves room for ".ics" and for what temporary_of adds, within the usual limit of 255 bytes for
  // a name.
  if (name.size() > 200) name.resize(200);
  return name + ".ics";
}
