#include "host/encoding.h"

#include <iconv.h>

#include <array>
#include <memory>

#include "platform/text_vram.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kUnknownWide = 0xFF1F;  // full-width question mark: keeps the cell pair's width

constexpr int kFirstRow = 0x21;  // JIS row codes 21h.. (lead 81h) up to 98h (lead FCh)
constexpr int kLastRow = 0x98;
constexpr int kRowCells = 94;

struct IconvHandle {
  iconv_t cd;
  IconvHandle(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
  // Converts one whole input; false when any byte of it does not convert.
  bool convert(const char* in, std::size_t n, char* out, std::size_t* out_n) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    std::size_t left = n, room = *out_n;
    char* dst = out;
    if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) || left != 0) return false;
    *out_n = *out_n - room;
    return true;
  }
};

// The machine's half-width glyphs in JIS rows 9 to 11: row 9 holds the ASCII characters,
// rows 10 and 11 the katakana of the one-byte range A1h to DFh.
char32_t half_glyph_unicode(int row, int cell) {
  if (row == 0x29) return (cell >= 0x21 && cell <= 0x7E) ? static_cast<char32_t>(cell) : U' ';
  if (cell >= 0x21 && cell <= 0x5F) return 0xFF61 + (cell - 0x21);
  return U' ';
}

bool is_half_glyph_row(int row) { return row >= 0x29 && row <= 0x2B; }

using WideTable = std::array<char32_t, (kLastRow - kFirstRow + 1) * kRowCells>;

// Every double-byte character of code page 932, decoded once.
const WideTable& wide_table() {
  static const std::unique_ptr<WideTable> table = [] {
    auto t = std::make_unique<WideTable>();
    t->fill(0);
    IconvHandle cd("UTF-32LE", "CP932");
    if (!cd.ok()) return t;
    for (int row = kFirstRow; row <= kLastRow; ++row) {
      for (int cell = 0x21; cell <= 0x7E; ++cell) {
        uint16_t sj = cell_to_sjis(static_cast<uint16_t>((row - 0x20) | (cell << 8)));
        char in[2] = {static_cast<char>(sj >> 8), static_cast<char>(sj & 0xFF)};
        unsigned char out[8];
        std::size_t out_n = sizeof out;
        if (cd.convert(in, 2, reinterpret_cast<char*>(out), &out_n) && out_n == 4)
          (*t)[(row - kFirstRow) * kRowCells + (cell - 0x21)] =
              out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
      }
    }
    return t;
  }();
  return *table;
}

// 0 when code page 932 has no such character.
char32_t wide_unicode(int row, int cell) {
  if (row < kFirstRow || row > kLastRow || cell < 0x21 || cell > 0x7E) return 0;
  return wide_table()[(row - kFirstRow) * kRowCells + (cell - 0x21)];
}

char32_t single_unicode(uint8_t b) {
  if (b >= 0x20 && b < 0x7F) return b;
  if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);
  return U' ';
}

}  // namespace

void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

char32_t decode_utf8(std::string_view text, std::size_t* pos, bool* complete) {
  if (complete) *complete = true;
  const std::size_t i = *pos;
  const uint8_t b = static_cast<uint8_t>(text[i]);
  int extra;
  char32_t ch;
  if (b < 0x80) {
    *pos = i + 1;
    return b;
  } else if (b >= 0xC2 && b <= 0xDF) {
    extra = 1, ch = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    extra = 2, ch = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    extra = 3, ch = b & 0x07;
  } else {
    *pos = i + 1;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= text.size()) {
      if (complete) *complete = false;
      *pos = i + 1;
      return kReplacement;
    }
    const uint8_t c = static_cast<uint8_t>(text[i + k]);
    if ((c & 0xC0) != 0x80) {
      *pos = i + 1;
      return kReplacement;
    }
    ch = (ch << 6) | (c & 0x3F);
  }
  // Overlong forms and surrogates are malformed.
  if ((extra == 2 && ch < 0x800) || (extra == 3 && (ch < 0x10000 || ch > 0x10FFFF)) ||
      (ch >= 0xD800 && ch <= 0xDFFF)) {
    *pos = i + 1;
    return kReplacement;
  }
  *pos = i + 1 + extra;
  return ch;
}

uint16_t cell_to_sjis(uint16_t cell_code) {
  const int j1 = (cell_code & 0xFF) + 0x20;
  const int j2 = (cell_code >> 8) & 0x7F;
  const int lead = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  int trail;
  if (j1 & 1)
    trail = j2 + (j2 >= 0x60 ? 0x20 : 0x1F);
  else
    trail = j2 + 0x7E;
  return static_cast<uint16_t>((lead << 8) | (trail & 0xFF));
}

CellKind cell_kind(uint16_t cell_code) {
  if ((cell_code & 0xFF00) == 0) return CellKind::single;
  if (is_half_glyph_row((cell_code & 0xFF) + 0x20)) return CellKind::half_glyph;
  return (cell_code & 0x8000) ? CellKind::wide_right : CellKind::wide_left;
}

char32_t cell_to_unicode(uint16_t cell_code) {
  if ((cell_code & 0xFF00) == 0) return single_unicode(static_cast<uint8_t>(cell_code));
  const int row = (cell_code & 0xFF) + 0x20;
  const int cell = (cell_code >> 8) & 0x7F;
  // The spare second cell of a half-width glyph shows nothing of its own.
  if (is_half_glyph_row(row)) return (cell_code & 0x8000) ? U' ' : half_glyph_unicode(row, cell);
  const char32_t ch = wide_unicode(row, cell);
  return ch ? ch : kUnknownWide;
}

std::string sjis_to_utf8(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(sjis[i]);
    if (!is_sjis_lead_byte(b)) {
      if (b < 0x80)
        out += static_cast<char>(b);
      else if (b >= 0xA1 && b <= 0xDF)
        append_utf8(out, 0xFF61 + (b - 0xA1));
      else
        append_utf8(out, kReplacement);
      continue;
    }
    if (i + 1 >= sjis.size()) {
      append_utf8(out, kReplacement);
      break;
    }
    const uint8_t t = static_cast<uint8_t>(sjis[i + 1]);
    if (t < 0x40 || t == 0x7F || t > 0xFC) {
      // Not a trail byte: the lead stands alone and the byte after it is read afresh.
      append_utf8(out, kReplacement);
      continue;
    }
    ++i;
    const uint16_t code = sjis_cell_code(b, t);
    const int row = (code & 0xFF) + 0x20;
    const int cell = code >> 8;
    char32_t ch = is_half_glyph_row(row) ? half_glyph_unicode(row, cell) : wide_unicode(row, cell);
    append_utf8(out, ch ? ch : kReplacement);
  }
  return out;
}

std::string unicode_to_sjis(char32_t ch) {
  if (ch < 0x80) return std::string(1, static_cast<char>(ch));
  if (ch >= 0xFF61 && ch <= 0xFF9F) return std::string(1, static_cast<char>(0xA1 + (ch - 0xFF61)));
  IconvHandle cd("CP932", "UTF-32LE");
  if (!cd.ok()) return {};
  char in[4] = {static_cast<char>(ch & 0xFF), static_cast<char>((ch >> 8) & 0xFF),
                static_cast<char>((ch >> 16) & 0xFF), static_cast<char>(ch >> 24)};
  char out[8];
  std::size_t out_n = sizeof out;
  if (!cd.convert(in, 4, out, &out_n)) return {};
  return std::string(out, out_n);
}

std::string utf8_to_sjis(std::string_view utf8) {
  std::string out;
  IconvHandle cd("CP932", "UTF-32LE");
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t ch = decode_utf8(utf8, &pos);
    if (ch == kReplacement) continue;  // malformed input (code page 932 has no U+FFFD either)
    if (ch < 0x80) {
      out += static_cast<char>(ch);
      continue;
    }
    if (ch >= 0xFF61 && ch <= 0xFF9F) {
      out += static_cast<char>(0xA1 + (ch - 0xFF61));
      continue;
    }
    if (!cd.ok()) continue;
    char in[4] = {static_cast<char>(ch & 0xFF), static_cast<char>((ch >> 8) & 0xFF),
                  static_cast<char>((ch >> 16) & 0xFF), static_cast<char>(ch >> 24)};
    char buf[8];
    std::size_t n = sizeof buf;
    if (cd.convert(in, 4, buf, &n)) out.append(buf, n);
  }
  return out;
}
