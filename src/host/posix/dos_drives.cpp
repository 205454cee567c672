/*
 * Translates between DOS paths with drive letters and host paths, answers questions about drives,
 * and searches PATH. dos_load_drives fills the table that the other drive functions rely on: a
 * host root and a current directory for each letter. A DOS path is cut into components by
 * split_dos_path, then match_components finds the real spelling of each name on disk. The way
 * back, host_to_dos_path, works on the text alone and picks the drive with the longest matching
 * root. dos_change_directory goes both ways and stores the result as the drive's current
 * directory. The PATH functions at the end use no drive table.
 */
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>

#include "host/posix/dos.h"
#include "host/posix/own_files.h"

namespace {

bool is_directory(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string trim(std::string s) {
  // Takes off the line end that fgets leaves as well as blanks, so a line with nothing after the
  // colon comes out empty.
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
    s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// The root "/" itself is kept, because the loop stops at one character. Other roots must not end
// in a slash, since the prefix tests look for the slash right after the root.
std::string without_trailing_slash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string joined(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// What the look-ups of one mapping found: a path mapped together with others asks the file
// system about each name and reads each directory once, as if all were mapped at one moment.
struct Lookups {
  struct Listing {
    std::string directory;
    bool read = false;  // false: the directory could not be opened
    std::vector<std::string> names;
  };
  // Absent names are remembered too, so a second question about the same path gets the same answer
  // even if the file has been made meanwhile.
  std::vector<std::pair<std::string, bool>> present;
  std::deque<Listing> listings;  // a listing stays where it is while others are added

  bool is_present(const std::string& host_path) {
    for (const auto& [path, there] : present)
      if (path == host_path) return there;
    struct stat st {};
    // lstat does not follow a link in the last place, so a link that leads nowhere still counts as
    // present under its own name.
    const bool there = lstat(host_path.c_str(), &st) == 0;
    present.emplace_back(host_path, there);
    return there;
  }

  const Listing& listing(const std::string& dir) {
    for (const Listing& l : listings)
      if (l.directory == dir) return l;
    // A directory that cannot be opened is stored as well, with read false and no names, so it is
    // not tried again.
    Listing l{dir, false, {}};
    if (DIR* d = opendir(dir.c_str())) {
      l.read = true;
      while (const dirent* e = readdir(d)) l.names.emplace_back(e->d_name);
      closedir(d);
    }
    listings.push_back(std::move(l));
    return listings.back();
  }
};

// The entry of a listing whose name is name ignoring letter case; empty when there is none.
std::string entry_ignoring_case(const Lookups::Listing& listing, const std::string& name) {
  // The first match in the order readdir gave wins when several names differ only in case.
  for (const std::string& entry : listing.names)
    if (strcasecmp(entry.c_str(), name.c_str()) == 0) return entry;
  return std::string();
}

// Finds the host name of each component below root: exact first, then ignoring letter case;
// a component found neither way keeps its name. Where the whole path is there as written,
// every directory on the way is too (the system walked them to find it), so one look answers
// for all of its components; where only the last name is missing, the directory that opens
// under the path as written is the one to search for it.
std::string match_components(const std::string& root, const std::vector<std::string>& components,
                             Lookups& lookups) {
  const std::size_t n = components.size();
  // The path names the drive's root itself, so there is nothing to look up.
  if (n == 0) return root;
  std::string parent, whole = root;
  for (const std::string& c : components) {
    parent = whole;
    whole = joined(whole, c);
  }
  if (lookups.is_present(whole)) return whole;
  // If parent opens, only the last name is in question. When it has no match the path is returned
  // as written, which lets a file that does not exist yet be created under the name given.
  if (const Lookups::Listing& beside = lookups.listing(parent); beside.read) {
    const std::string other = entry_ignoring_case(beside, components.back());
    return other.empty() ? whole : joined(parent, other);
  }
  // Reached when the parent does not open as written. With root /w, components SRC and MAIN.C and
  // the file /w/src/main.c, the first round finds src in the listing of /w, and the second finds
  // main.c in /w/src.
  std::string host = root;
  for (const std::string& name : components) {
    std::string here = joined(host, name);
    if (!lookups.is_present(here)) {
      const std::string other = entry_ignoring_case(lookups.listing(host), name);
      if (!other.empty()) here = joined(host, other);
    }
    host = here;
  }
  return host;
}

// The drive of a DOS path and its components below the drive's root; false when no drive
// holds it. ".." goes up one component but never above the root; "." and empty ones stay put.
bool split_dos_path(const DosDrives& dos, const std::string& dos_path, const DriveMapping** drive_mapping,
                    std::vector<std::string>* components) {
  int drive = dos.current_drive;
  std::string p = dos_path;
  // The cast matters because isalpha and toupper are undefined for negative char values, which
  // bytes above 127 can be.
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    drive = std::toupper(static_cast<unsigned char>(p[0])) - 'A';
    p = p.substr(2);
  }
  // An empty host_root marks a letter with no mapping.
  if (drive < 0 || drive >= dos.count() || dos.drives[drive].host_root.empty()) return false;
  const DriveMapping& m = dos.drives[drive];
  std::string rel;
  for (char& c : p)
    if (c == '/') c = '\\';
  if (!p.empty() && p[0] == '\\') {
    rel = p.substr(1);
  } else {
    // Each drive has its own current directory, so "C:x" starts from that of C. With current
    // "SRC\LIB", the path "..\x.c" becomes "SRC\LIB\..\x.c" and ends as SRC, x.c.
    rel = m.current.empty() ? p : (p.empty() ? m.current : m.current + "\\" + p);
  }
  std::size_t start = 0;
  while (start <= rel.size()) {
    std::size_t end = rel.find('\\', start);
    if (end == std::string::npos) end = rel.size();
    std::string comp = rel.substr(start, end - start);
    // ".." is resolved on the names alone, before the disk is consulted, so after a linked
    // directory it leads back to where the link stands, not to the parent of its target.
    if (comp == "..") {
      if (!components->empty()) components->pop_back();
    } else if (!comp.empty() && comp != ".") {
      components->push_back(std::move(comp));
    }
    start = end + 1;
  }
  *drive_mapping = &m;
  return true;
}

}  // namespace

void dos_load_drives(DosDrives& dos, const std::string& host_directory) {
  dos.drives.clear();
  std::string table = host_directory.empty() ? "KV_DRIVE.DAT" : host_directory + "/KV_DRIVE.DAT";
  // Only a regular file is read (a FIFO under the name would stop the start).
  const int fd = open_own_regular_file(table, O_RDONLY);
  std::FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  // Once fdopen succeeds the stream owns the descriptor and fclose closes it; only when it fails
  // must the descriptor be closed here.
  if (f == nullptr && fd >= 0) ::close(fd);
  if (f != nullptr) {
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
      if (line[0] == '*') continue;
      int letter = std::toupper(static_cast<unsigned char>(line[0]));
      // Letters A to P give indexes 0 to 15. The letter is tested first, so line[1] is read only
      // when line[0] is not the end of the string.
      if (letter < 'A' || letter > 'P' || line[1] != ':') continue;
      std::string path = trim(line + 2);
      if (path.empty()) continue;
      std::size_t index = static_cast<std::size_t>(letter - 'A');
      // Letters skipped by the table become entries with an empty root. A line "C:/home/x/" alone
      // makes three entries: A and B unmapped, C with /home/x. A later line for the same letter
      // replaces the root.
      if (dos.drives.size() <= index) dos.drives.resize(index + 1);
      dos.drives[index].host_root = without_trailing_slash(path);
    }
    std::fclose(f);
  }
  // Without any usable line, A: stands for the whole host file system.
  if (dos.drives.empty()) dos.drives.push_back({"/", ""});
  // The current drive is the one whose root is the longest prefix of the working directory.
  char cwd[4096];
  std::string wd = getcwd(cwd, sizeof cwd) ? cwd : "/";
  dos.current_drive = 0;
  std::size_t best = 0;
  bool found = false;
  for (int i = 0; i < dos.count(); ++i) {
    const std::string& root = dos.drives[i].host_root;
    if (root.empty()) continue;
    // The slash after the root is required so that /home/ab does not count as lying below /home/a.
    // "/" is tested apart because no second slash follows it.
    bool prefix =
        root == "/" || wd == root || (wd.compare(0, root.size(), root) == 0 && wd[root.size()] == '/');
    // Only a longer root replaces the best one, so of two drives with equal roots the earlier
    // letter wins.
    if (prefix && (!found || root.size() > best)) {
      best = root.size();
      dos.current_drive = i;
      found = true;
    }
  }
  if (found) {
    const std::string& root = dos.drives[dos.current_drive].host_root;
    // With root /home/u and working directory /home/u/src/lib this leaves src/lib, stored as
    // "src\lib". The current directory is kept without a leading backslash, as split_dos_path
    // expects when it joins it.
    std::string rest =
        root == "/" ? wd.substr(1) : (wd.size() > root.size() ? wd.substr(root.size() + 1) : "");
    for (char& c : rest)
      if (c == '/') c = '\\';
    dos.drives[dos.current_drive].current = rest;
  }
}

// Gives one result for each input in the same order, with an empty string where no drive holds the
// path. All paths share one Lookups.
std::vector<std::string> dos_to_host_paths(const DosDrives& dos, const std::vector<std::string>& dos_paths) {
  Lookups lookups;
  std::vector<std::string> host_paths;
  for (const std::string& dos_path : dos_paths) {
    const DriveMapping* drive = nullptr;
    std::vector<std::string> components;
    host_paths.push_back(split_dos_path(dos, dos_path, &drive, &components)
                             ? match_components(drive->host_root, components, lookups)
                             : std::string());
  }
  return host_paths;
}

std::string dos_to_host_path(const DosDrives& dos, const std::string& dos_path) {
  return dos_to_host_paths(dos, {dos_path}).front();
}

std::string host_to_dos_path(const DosDrives& dos, const std::string& host_path) {
  std::size_t best = 0;
  int drive = -1;
  for (int i = 0; i < dos.count(); ++i) {
    const std::string& root = dos.drives[i].host_root;
    if (root.empty()) continue;
    bool prefix = root == "/" || host_path == root ||
                  (host_path.compare(0, root.size(), root) == 0 && host_path[root.size()] == '/');
    if (prefix && (drive < 0 || root.size() > best)) {
      best = root.size();
      drive = i;
    }
  }
  // No drive's root contains the path, which callers see as an empty string.
  if (drive < 0) return std::string();
  const std::string& root = dos.drives[drive].host_root;
  std::string rest = root == "/" ? host_path.substr(1)
                                 : (host_path.size() > root.size() ? host_path.substr(root.size() + 1) : "");
  for (char& c : rest)
    if (c == '/') c = '\\';
  std::string out;
  out += static_cast<char>('A' + drive);
  out += ":\\";
  out += rest;
  return out;
}

std::string dos_current_directory(const DosDrives& dos, int drive) {
  // A negative number asks for the current drive.
  if (drive < 0) drive = dos.current_drive;
  std::string out;
  out += static_cast<char>('A' + drive);
  out += ":\\";
  if (drive < dos.count()) out += dos.drives[drive].current;
  return out;
}

bool dos_change_directory(DosDrives& dos, const std::string& dos_path) {
  int drive = dos.current_drive;
  if (dos_path.size() >= 2 && dos_path[1] == ':')
    drive = std::toupper(static_cast<unsigned char>(dos_path[0])) - 'A';
  if (drive < 0 || drive >= dos.count()) return false;
  std::string host = dos_to_host_path(dos, dos_path);
  if (host.empty() || !is_directory(host)) return false;
  std::string dos_form = host_to_dos_path(dos, host);
  // The longest root decides the letter. With A: at / and B: at /home, changing to "A:\home" comes
  // back as "B:\" and is refused.
  if (dos_form.empty() || std::toupper(static_cast<unsigned char>(dos_form[0])) - 'A' != drive) return false;
  // Skips the letter, colon and backslash. The names stored are those found on disk, not the
  // letter case that was typed.
  dos.drives[drive].current = dos_form.substr(3);
  return true;
}

// Returns 0 for a writable drive, 1 for one whose root cannot be written, and 2 for no mapping or
// a root that is not a directory. Callers test for 2 before they index the table.
int dos_drive_state(const DosDrives& dos, int drive) {
  if (drive < 0 || drive >= dos.count() || dos.drives[drive].host_root.empty()) return 2;
  const std::string& root = dos.drives[drive].host_root;
  if (!is_directory(root)) return 2;
  if (access(root.c_str(), W_OK) != 0) return 1;
  return 0;
}

DriveKind dos_drive_kind(const DosDrives& dos, int drive) {
  if (dos_drive_state(dos, drive) == 2) return DriveKind::none;
  struct statfs fs {};
  if (statfs(dos.drives[drive].host_root.c_str(), &fs) != 0) return DriveKind::etc;
  // f_type is signed, and the cast lets values with the top bit of 32 set match their constants
  // even where the field is 32 bits wide.
  switch (static_cast<unsigned long>(fs.f_type)) {
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
      return DriveKind::ram;
    case MSDOS_SUPER_MAGIC:
    case 0x2011BAB0UL:  // exfat
    case ISOFS_SUPER_MAGIC:
      return DriveKind::floppy_2hd;
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0xFF534D42UL:  // cifs
    case 0x65735546UL:  // fuse
      return DriveKind::etc;
    default:
      return DriveKind::scsi;
  }
}

bool dos_drive_space(const DosDrives& dos, int drive, uint64_t* free_bytes, uint64_t* total_bytes) {
  if (dos_drive_state(dos, drive) == 2) return false;
  struct statvfs vfs {};
  // Both counts are in units of f_frsize and are widened before multiplying: 1000 free blocks of
  // 4096 bytes give 4096000. The outputs are written only when true is returned.
  if (statvfs(dos.drives[drive].host_root.c_str(), &vfs) != 0) return false;
  *free_bytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  *total_bytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  return true;
}

std::vector<std::string> path_directories(PathEntry empty) {
  std::vector<std::string> dirs;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return dirs;
  const std::string all = path;
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    // Two colons in a row, or one at either end, make an empty entry: "/bin::/opt" gives /bin, "."
    // and /opt if empty means current, otherwise just the two names.
    if (end > start)
      dirs.push_back(all.substr(start, end - start));
    else if (empty == PathEntry::empty_is_current)
      dirs.push_back(".");
    start = end + 1;
  }
  return dirs;
}

std::string program_on_path(const std::string& name) {
  for (const std::string& dir : path_directories(PathEntry::empty_is_current)) {
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

std::string dos_search_path(const std::string& name) {
  struct stat st {};
  // A name with a slash is not searched for; it is returned unchanged if anything exists there.
  if (name.find('/') != std::string::npos) return stat(name.c_str(), &st) == 0 ? name : std::string();
  // The current directory comes before PATH, and the result is made absolute so that it holds
  // after a later change of directory. If getcwd fails, the bare name is returned.
  if (stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) return std::string(cwd) + "/" + name;
    return name;
  }
  for (const std::string& dir : path_directories()) {
    std::string candidate = dir + "/" + name;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
  }
  return std::string();
}
