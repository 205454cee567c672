#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>

#include "platform/dos.h"

bool DosFile::open(const std::string& host_path, Mode mode) {
  close();
  mode_ = mode;
  path_ = host_path;
  failed_ = false;
  eof_ = false;
  if (mode == Mode::read) {
    file_ = std::fopen(host_path.c_str(), "rb");
    return file_ != nullptr;
  }
  // Rewrites and appends go to a temporary file beside the target, renamed over it on close,
  // so that a crash or a full disk never leaves a truncated data file.
  std::string dir = ".";
  std::size_t slash = host_path.rfind('/');
  if (slash != std::string::npos) dir = slash == 0 ? "/" : host_path.substr(0, slash);
  std::string templ = dir + "/.kvtmpXXXXXX";
  int fd = mkstemp(templ.data());
  if (fd < 0) return false;
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    unlink(templ.c_str());
    return false;
  }
  temp_path_ = templ;
  // The rewrite keeps the permissions of the file it replaces; a new file gets the usual ones.
  struct stat old {};
  if (stat(host_path.c_str(), &old) == 0) {
    fchmod(fd, old.st_mode & 07777);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  if (mode == Mode::append) {
    if (std::FILE* old = std::fopen(host_path.c_str(), "rb")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, old)) > 0) write(buffer, n);
      std::fclose(old);
    }
  }
  return true;
}

int DosFile::read_byte() {
  if (file_ == nullptr || eof_) return -1;
  int c = std::fgetc(file_);
  if (c == EOF || c == 0x1A) {
    eof_ = true;
    return -1;
  }
  if (c == '\r') {
    int next = std::fgetc(file_);
    if (next == '\n') return '\n';
    if (next != EOF) std::ungetc(next, file_);
  }
  return c;
}

bool DosFile::read_line(char* buffer, int size) {
  if (file_ == nullptr || size < 1) return false;
  int n = 0;
  while (n < size - 1) {
    int c = read_byte();
    if (c < 0) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  return n > 0;
}

void DosFile::write(const char* bytes, std::size_t n) {
  if (file_ == nullptr || mode_ == Mode::read) return;
  if (std::fwrite(bytes, 1, n, file_) != n) failed_ = true;
}

void DosFile::write(const char* text) { write(text, std::char_traits<char>::length(text)); }

void DosFile::printf(const char* format, ...) {
  if (file_ == nullptr || mode_ == Mode::read) return;
  va_list args;
  va_start(args, format);
  if (std::vfprintf(file_, format, args) < 0) failed_ = true;
  va_end(args);
}

bool DosFile::close() {
  if (file_ == nullptr) return true;
  bool ok = true;
  if (mode_ == Mode::read) {
    std::fclose(file_);
  } else {
    if (std::fflush(file_) != 0 || fsync(fileno(file_)) != 0) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    if (!failed_ && std::rename(temp_path_.c_str(), path_.c_str()) != 0) failed_ = true;
    if (failed_) unlink(temp_path_.c_str());
    ok = !failed_;
  }
  file_ = nullptr;
  return ok;
}
