/*
 * Passes the last word of a run through a pipe inherited by descriptor number. At the start the
 * descriptor moves from the environment into an ExitNotice; at the end the code byte, an optional
 * failure line and the handed files go out, and the ExitNotice is emptied. The receiving side
 * reads the text after the code byte in two independent scans, and each passes over lines it does
 * not know.
 */
#include "host/exit_notice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

ExitNotice take_exit_notice() {
  ExitNotice notice;
  const char* text = std::getenv(kExitNoticeVariable);
  if (text == nullptr) return notice;
  char* end = nullptr;
  errno = 0;
  const long fd = std::strtol(text, &end, 10);
  // The lower bound keeps standard input, output and error from being taken; the upper one keeps
  // the casts to int below exact.
  const bool number = errno == 0 && end != text && *end == '\0' && fd > 2 && fd < (1L << 20);
  // Removed before the descriptor itself is checked, so child programs do not inherit a rejected
  // value either.
  unsetenv(kExitNoticeVariable);
  struct stat st {};
  // A stale variable never makes the menu write into some other file.
  if (!number || fstat(static_cast<int>(fd), &st) != 0 || !S_ISFIFO(st.st_mode)) return notice;
  fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  notice.fd = static_cast<int>(fd);
  return notice;
}

namespace {

constexpr const char* kFailedLine = "FAILED";

}  // namespace

void give_exit_notice(ExitNotice& notice, int code, const HandedFiles& handed, bool failed) {
  if (notice.fd < 0) return;
  // The code byte may be zero, so the word is sent by its size and not as a C string; a code of
  // 259 goes out as 3.
  const std::string word = std::string(1, static_cast<char>(static_cast<unsigned char>(code))) +
                           (failed ? std::string(kFailedLine) + "\n" : std::string()) + handed_files_text(handed);
  while (write(notice.fd, word.data(), word.size()) < 0 && errno == EINTR) {
  }
  close(notice.fd);
  notice.fd = -1;
}

namespace {

// A name must stay one word of a space-separated line, so blanks, control characters and bytes
// outside ASCII are refused.
bool plain_name(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (c <= ' ' || c == '/' || c > '~') return false;
  return true;
}

// "YYYY/MM/DD HH:MM", digits where the digits go.
bool minute_key(const std::string& key) {
  static constexpr char kShape[] = "9999/99/99 99:99";
  if (key.size() != sizeof kShape - 1) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (kShape[i] == '9' ? (key[i] < '0' || key[i] > '9') : key[i] != kShape[i]) return false;
  return true;
}

}  // namespace

std::string handed_files_text(const HandedFiles& handed) {
  std::string text;
  for (const auto& [name, stamp] : handed.files)
    if (stamp.exists && plain_name(name))
      text += name + " " + std::to_string(stamp.device) + " " + std::to_string(stamp.inode) + "\n";
  if (minute_key(handed.reference_minute)) text += "REFERENCE " + handed.reference_minute + "\n";
  return text;
}

HandedFiles parse_handed_files(const std::string& text) {
  HandedFiles handed;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("REFERENCE ", 0) == 0 && minute_key(line.substr(10))) {
      handed.reference_minute = line.substr(10);
      continue;
    }
    std::istringstream words(line);
    std::string name, device, inode, rest;
    if (!(words >> name >> device >> inode) || (words >> rest) || !plain_name(name)) continue;
    const auto number = [](const std::string& s, uint64_t* out) {
      // The largest 64-bit value has twenty digits; a greater number of that length is caught
      // through errno. The digit test also keeps out a sign, which strtoull would accept.
      if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos) return false;
      char* end = nullptr;
      errno = 0;
      *out = std::strtoull(s.c_str(), &end, 10);
      return errno == 0 && *end == '\0';
    };
    FileStamp stamp;
    stamp.exists = true;
    if (number(device, &stamp.device) && number(inode, &stamp.inode)) handed.set(name, stamp);
  }
  return handed;
}

bool exit_word_says_failed(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (line == kFailedLine) return true;
  return false;
}
