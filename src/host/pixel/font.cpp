/*
 * Finds the bitmap for a character and keeps it. One-byte requests go through glyph to a binary
 * search in the mapped hex file; double-byte requests try the JIS font first, then glyph, then the
 * placeholder box. Both caches store misses too and never drop an entry, so a returned reference
 * stays valid as long as the GlyphFont.
 */
#include "host/pixel/font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/encoding.h"

namespace {

// A dotted box inside the cell pair: a character that no font here can show (such as the
// user-defined ones) still shows where it stands, and cannot be taken for the white square.
Glyph placeholder_glyph() {
  Glyph g;
  g.width = 16;
  g.rows[1] = g.rows[14] = 0x5554;
  for (int r = 2; r < 14; ++r) g.rows[r] = (r & 1) ? 0x4002 : 0;
  g.rows[7] = g.rows[8] = 0x4182;  // and a dot in the middle
  return g;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

GlyphFont::~GlyphFont() {
  if (data_) munmap(const_cast<char*>(data_), size_);
}

bool GlyphFont::open() {
  if (tried_) return data_ != nullptr;
  // Set before the attempt, so a file that cannot be opened is not tried again for each character.
  tried_ = true;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    // The mapping outlives the descriptor, which is closed below.
    void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      data_ = static_cast<const char*>(p);
      size_ = static_cast<std::size_t>(st.st_size);
    }
  }
  ::close(fd);
  return data_ != nullptr;
}

bool GlyphFont::available() { return open(); }

// Relies on lines sorted by code point. A line whose code is not hex ends the search as if the
// character were missing.
Glyph GlyphFont::lookup(char32_t ch) const {
  Glyph g;
  // Binary search over byte offsets: from a probe, the next line start holds a code point.
  std::size_t lo = 0, hi = size_;
  auto line_at = [&](std::size_t pos) {
    while (pos > 0 && data_[pos - 1] != '\n') --pos;
    return pos;
  };
  auto code_at = [&](std::size_t pos, std::size_t* colon) -> int64_t {
    int64_t v = 0;
    std::size_t i = pos;
    for (; i < size_ && data_[i] != ':'; ++i) {
      const int h = hex_value(data_[i]);
      if (h < 0) return -1;
      v = v * 16 + h;
    }
    *colon = i;
    return v;
  };
  while (lo < hi) {
    const std::size_t start = line_at(lo + (hi - lo) / 2);
    std::size_t colon = 0;
    const int64_t code = code_at(start, &colon);
    if (code < 0) return g;
    if (code == static_cast<int64_t>(ch)) {
      std::size_t n = 0;
      while (colon + 1 + n < size_ && hex_value(data_[colon + 1 + n]) >= 0) ++n;
      // 16 rows of two digits make a glyph 8 wide, 16 rows of four one 16 wide; other lengths
      // count as no glyph.
      if (n != 32 && n != 64) return g;
      g.width = n == 32 ? 8 : 16;
      const char* p = data_ + colon + 1;
      for (int r = 0; r < 16; ++r) {
        if (g.width == 8) {
          // A narrow row fills the high byte, as bit 15 is the leftmost pixel: "3C" becomes 3C00h.
          g.rows[r] = static_cast<uint16_t>((hex_value(p[2 * r]) << 12) | (hex_value(p[2 * r + 1]) << 8));
        } else {
          g.rows[r] = static_cast<uint16_t>((hex_value(p[4 * r]) << 12) | (hex_value(p[4 * r + 1]) << 8) |
                                            (hex_value(p[4 * r + 2]) << 4) | hex_value(p[4 * r + 3]));
        }
      }
      return g;
    }
    if (code < static_cast<int64_t>(ch)) {
      std::size_t next = colon;
      while (next < size_ && data_[next] != '\n') ++next;
      // lo moves past the probed line and hi back to its start, so both stay on line starts and
      // the range shrinks each time.
      lo = next + 1;
    } else {
      hi = start;
    }
  }
  return g;
}

const Glyph& GlyphFont::glyph(char32_t ch) {
  auto it = cache_.find(ch);
  if (it != cache_.end()) return it->second;
  Glyph g;
  if (open()) g = lookup(ch);
  return cache_.emplace(ch, g).first->second;
}

const Glyph& GlyphFont::double_byte_glyph(uint16_t cell_code) {
  // Without bit 15 both halves of a character share one cache entry.
  const uint16_t key = cell_code & 0x7FFF;
  auto it = double_byte_cache_.find(key);
  if (it != double_byte_cache_.end()) return it->second;
  Glyph g;
  const uint16_t sjis = cell_to_sjis(key);
  const char32_t ch = cell_to_unicode(key);
  if (sjis >= 0xF040 && sjis <= 0xF9FC) {
    g = placeholder_glyph();
  } else if (ch != 0x3000) {
    if (!jis_tried_) {
      jis_tried_ = true;
      jis_.load(jis_path_);
    }
    // The key holds the JIS row, less 20h, in its low byte and the column code in its high byte:
    // 2104h becomes 2421h.
    const uint16_t jis = static_cast<uint16_t>((((key & 0xFF) + 0x20) << 8) | (key >> 8));
    if (jis_.glyph(jis, g.rows)) {
      g.width = 16;
    } else {
      g = glyph(ch);
      // Centres a narrow glyph by moving columns 0-7 to 4-11: 3C00h becomes 03C0h.
      if (g.width == 8)
        for (uint16_t& row : g.rows) row >>= 4;
      // Must come before the width is set to 16, which would hide that nothing was found.
      if (g.width == 0) g = placeholder_glyph();
      g.width = 16;
    }
  } else {
    g.width = 16;
  }
  return double_byte_cache_.emplace(key, g).first->second;
}
