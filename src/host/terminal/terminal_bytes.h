#pragma once
// Bytes on their way to the terminal, gathered in a buffer of a few kilobytes and appended to the
// output string a buffer at a time: a whole screen is thousands of pieces of a few bytes each.
// Whatever is gathered is appended when the gatherer ends (or at flush).
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

class TerminalBytes {
 public:
  explicit TerminalBytes(std::string* out) : out_(out) {}
  ~TerminalBytes() { flush(); }
  TerminalBytes(const TerminalBytes&) = delete;
  TerminalBytes& operator=(const TerminalBytes&) = delete;

  void put(const char* bytes, std::size_t n) {
    if (used_ + n > kSize) {
      flush();
      if (n > kSize) {
        out_->append(bytes, n);
        return;
      }
    }
    std::memcpy(buffer_ + used_, bytes, n);
    used_ += n;
  }
  void put(std::string_view text) { put(text.data(), text.size()); }
  // The first n bytes of a small buffer: the whole buffer is copied (a copy of known size takes a
  // few instructions), the bytes after n are written over by what follows.
  template <std::size_t N>
  void put_from(const char (&bytes)[N], std::size_t n) {
    static_assert(N <= kSize);
    if (used_ + N > kSize) flush();
    std::memcpy(buffer_ + used_, bytes, N);
    used_ += n;
  }
  void put_blanks(std::size_t n) {
    flush();
    out_->append(n, ' ');
  }
  void flush() {
    out_->append(buffer_, used_);
    used_ = 0;
  }

 private:
  static constexpr std::size_t kSize = 4096;
  std::string* out_;
  char buffer_[kSize];
  std::size_t used_ = 0;
};
