/*
 * Decodes a PCF font held in memory into fixed 16-row glyphs and looks them up by JIS code. load
 * reads the file, then parse walks the table directory and visits accelerators, metrics, bitmaps
 * and encodings in that order, because the final glyph loop combines numbers from all four. Table
 * fields go through one Reader, whose failure flag stays set until parse clears it, so a run of
 * fields needs a single check. glyph depends on rows_ and present_, which parse fills together and
 * leaves empty on failure.
 */
#include "host/pixel/pcf_font.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr uint32_t kTableAccelerators = 1u << 1;
constexpr uint32_t kTableMetrics = 1u << 2;
constexpr uint32_t kTableBitmaps = 1u << 3;
constexpr uint32_t kTableEncodings = 1u << 5;
constexpr uint32_t kTableBdfAccelerators = 1u << 8;

constexpr uint32_t kFormatCompressedMetrics = 0x100;
constexpr uint32_t kFormatMostSignificantByteFirst = 1u << 2;
constexpr uint32_t kFormatMostSignificantBitFirst = 1u << 3;

constexpr int kCell = 16;

// Bounds-checked reads in the byte order of the table being read.
struct Reader {
  const std::vector<uint8_t>& bytes;
  std::size_t pos = 0;
  bool big_endian = false;
  bool failed = false;

  // pos is compared first because a table offset from the file may point past the end, where the
  // unsigned subtraction would wrap.
  bool has(std::size_t n) const { return pos <= bytes.size() && bytes.size() - pos >= n; }
  uint32_t u32() {
    if (!has(4)) return fail();
    const uint8_t* p = &bytes[pos];
    pos += 4;
    return big_endian ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                      : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  uint16_t u16() {
    if (!has(2)) return static_cast<uint16_t>(fail());
    const uint8_t* p = &bytes[pos];
    pos += 2;
    return static_cast<uint16_t>(big_endian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]));
  }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  uint8_t u8() {
    if (!has(1)) return static_cast<uint8_t>(fail());
    return bytes[pos++];
  }
  // Moving pos to the end makes the following reads fail too and yield 0, so callers can test
  // failed once after several reads.
  uint32_t fail() {
    failed = true;
    pos = bytes.size();
    return 0;
  }
  // Starts a table: its format word is always little-endian and sets the order of the rest.
  uint32_t begin_table(uint32_t offset) {
    pos = offset;
    big_endian = false;
    const uint32_t format = u32();
    big_endian = (format & kFormatMostSignificantByteFirst) != 0;
    return format;
  }
};

struct Table {
  uint32_t type = 0, format = 0, size = 0, offset = 0;
};

struct Metrics {
  int left = 0, right = 0, ascent = 0, descent = 0;
};

// Swaps nibbles, then bit pairs, then neighbouring bits: 0x01 becomes 0x10, 0x40 and finally 0x80.
uint8_t reversed_bits(uint8_t b) {
  b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

bool read_file(const std::string& path, std::vector<uint8_t>* out) {
  // gzread passes a file that is not gzipped through unchanged.
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  out->clear();
  uint8_t buffer[65536];
  int n = 0;
  while ((n = gzread(f, buffer, sizeof buffer)) > 0) out->insert(out->end(), buffer, buffer + n);
  // gzread returns 0 at the end of the data and a negative number on error, so bytes gathered
  // before an error are not accepted as a font.
  const bool ok = n == 0;
  gzclose(f);
  return ok;
}

}  // namespace

bool JisBitmapFont::load(const std::string& path) {
  std::vector<uint8_t> bytes;
  // Cleared before reading, so a failed read leaves an empty font and not the glyphs of an earlier
  // load.
  rows_.clear();
  present_.clear();
  return read_file(path, &bytes) && parse(bytes);
}

bool JisBitmapFont::parse(const std::vector<uint8_t>& bytes) {
  rows_.clear();
  present_.clear();
  Reader r{bytes};
  if (!r.has(8) || std::memcmp(bytes.data(), "\1fcp", 4) != 0) return false;
  r.pos = 4;
  const uint32_t table_count = r.u32();
  if (table_count > 64) return false;
  Table metrics_table, bitmaps_table, encodings_table, accelerators_table;
  for (uint32_t i = 0; i < table_count; ++i) {
    // Braced initializers are evaluated left to right, which keeps these four reads in file order.
    Table t{r.u32(), r.u32(), r.u32(), r.u32()};
    if (t.type == kTableMetrics) metrics_table = t;
    if (t.type == kTableBitmaps) bitmaps_table = t;
    if (t.type == kTableEncodings) encodings_table = t;
    // The BDF accelerators, when present, are the exact ones; either gives the font ascent.
    if (t.type == kTableBdfAccelerators || (t.type == kTableAccelerators && accelerators_table.type == 0))
      accelerators_table = t;
  }
  // A type still 0 means the directory had no such table; only the accelerators are optional.
  if (r.failed || metrics_table.type == 0 || bitmaps_table.type == 0 || encodings_table.type == 0)
    return false;

  // The font's ascent: the baseline sits that many rows below the top of the cell.
  int font_ascent = 14;
  if (accelerators_table.type != 0) {
    r.begin_table(accelerators_table.offset);
    r.pos += 8;  // the flag bytes and a pad
    font_ascent = r.i32();
    if (r.failed || font_ascent < 0 || font_ascent > kCell) font_ascent = 14;
    // A bad accelerator table costs only the exact ascent: the default of 14 is used, and the flag
    // is cleared so that the later checks judge their own tables.
    r.failed = false;
  }

  std::vector<Metrics> metrics;
  {
    const uint32_t format = r.begin_table(metrics_table.offset);
    const bool compressed = (format & kFormatCompressedMetrics) != 0;
    const uint32_t count = compressed ? r.u16() : r.u32();
    // An entry takes 5 bytes compressed or 12 uncompressed, so a count above the file size is
    // false and is refused before it sizes the vector.
    if (r.failed || count > bytes.size()) return false;
    metrics.resize(count);
    for (Metrics& m : metrics) {
      if (compressed) {
        // Compressed metrics are bytes biased by 0x80: 0x8E means 14 and 0x7F means -1.
        m.left = r.u8() - 0x80;
        m.right = r.u8() - 0x80;
        r.u8();  // character width
        m.ascent = r.u8() - 0x80;
        m.descent = r.u8() - 0x80;
      } else {
        m.left = r.i16();
        m.right = r.i16();
        r.i16();  // character width
        m.ascent = r.i16();
        m.descent = r.i16();
        r.u16();  // attributes
      }
    }
    if (r.failed) return false;
  }

  const uint32_t bitmap_format = r.begin_table(bitmaps_table.offset);
  const uint32_t glyph_count = r.u32();
  // One glyph index selects both a metrics entry and a bitmap offset, so the two tables must have
  // equal counts.
  if (r.failed || glyph_count != metrics.size()) return false;
  std::vector<uint32_t> offsets(glyph_count);
  for (uint32_t& o : offsets) o = r.u32();
  // There is one total size for each possible row padding. The low two bits of the format choose
  // the one in use: 2 selects sizes[2] and rows padded to 4 bytes.
  uint32_t sizes[4];
  for (uint32_t& s : sizes) s = r.u32();
  const int pad_bytes = 1 << (bitmap_format & 3);
  const int unit_bytes = 1 << ((bitmap_format >> 4) & 3);
  const bool msb_bytes = (bitmap_format & kFormatMostSignificantByteFirst) != 0;
  const bool msb_bits = (bitmap_format & kFormatMostSignificantBitFirst) != 0;
  // Glyph offsets count from here, the first byte after the four sizes.
  const std::size_t bitmap_start = r.pos;
  const std::size_t bitmap_size = sizes[bitmap_format & 3];
  if (r.failed || !r.has(bitmap_size)) return false;

  r.begin_table(encodings_table.offset);
  const int min_cell = r.i16(), max_cell = r.i16(), min_row = r.i16(), max_row = r.i16();
  r.i16();  // the default character
  if (r.failed || min_cell > max_cell || min_row > max_row || min_cell < 0 || max_row > 0xFF ||
      max_cell > 0xFF)
    return false;
  const int cells_per_row = max_cell - min_cell + 1;
  const std::size_t index_start = r.pos;
  // Checks the whole two-byte index grid once, so the seeks in the loop below stay inside the
  // file.
  if (!r.has(static_cast<std::size_t>(cells_per_row) * (max_row - min_row + 1) * 2)) return false;

  rows_.assign(static_cast<std::size_t>(kCodes) * kCell, 0);
  present_.assign(kCodes, 0);
  bool any = false;
  for (int row = 0x21; row <= 0x7E; ++row) {
    if (row < min_row || row > max_row) continue;
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      if (cell < min_cell || cell > max_cell) continue;
      // The grid is stored row by row from min_row and min_cell. With both 21h and 94 cells per
      // row, code 3021h is at 15 * 94 * 2 = 2820 bytes.
      r.pos = index_start + (static_cast<std::size_t>(row - min_row) * cells_per_row + (cell - min_cell)) * 2;
      const uint16_t index = r.u16();
      // 0xFFFF marks a code without a glyph.
      if (index == 0xFFFF || index >= glyph_count) continue;
      const Metrics& m = metrics[index];
      const int width = m.right - m.left, height = m.ascent + m.descent;
      if (width <= 0 || height <= 0 || width > 64 || height > 64) continue;
      // Rounds the row up to whole padding units: 14 pixels need 2 bytes, which become 4 when
      // pad_bytes is 4.
      const int stride = ((width + 7) / 8 + pad_bytes - 1) / pad_bytes * pad_bytes;
      const std::size_t start = bitmap_start + offsets[index];
      // The offset is tested first so that the subtraction cannot wrap below zero.
      if (offsets[index] > bitmap_size ||
          bitmap_size - offsets[index] < static_cast<std::size_t>(stride) * height)
        continue;
      const int code = (row - 0x21) * 94 + (cell - 0x21);
      uint16_t* out = &rows_[static_cast<std::size_t>(code) * kCell];
      for (int y = 0; y < height; ++y) {
        // Aligns baselines: with a font ascent of 14, a glyph of ascent 12 starts at cell row 2.
        const int cell_y = font_ascent - m.ascent + y;
        if (cell_y < 0 || cell_y >= kCell) continue;
        for (int x = 0; x < width; ++x) {
          const int cell_x = m.left + x;
          if (cell_x < 0 || cell_x >= kCell) continue;
          int byte_index = x / 8;
          // Bytes of a scan unit stored least significant first run backwards.
          if (!msb_bytes && unit_bytes > 1)
            byte_index = byte_index - byte_index % unit_bytes + (unit_bytes - 1 - byte_index % unit_bytes);
          uint8_t b = bytes[start + static_cast<std::size_t>(y) * stride + byte_index];
          // After this the leftmost pixel is in bit 7, whichever bit order the font uses.
          if (!msb_bits) b = reversed_bits(b);
          if (b & (0x80 >> (x % 8))) out[cell_y] |= static_cast<uint16_t>(0x8000 >> cell_x);
        }
      }
      // Set even if no pixel was drawn, so a blank character with a valid bitmap still counts as
      // present.
      present_[code] = 1;
      any = true;
    }
  }
  if (!any) {
    rows_.clear();
    present_.clear();
  }
  return any;
}

bool JisBitmapFont::glyph(uint16_t jis, uint16_t rows[16]) const {
  const int row = jis >> 8, cell = jis & 0xFF;
  if (present_.empty() || row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return false;
  // Must match the numbering in parse: 2121h gives 0 and 7E7Eh gives 93 * 94 + 93 = 8835, the last
  // of kCodes. rows is left untouched when the result is false.
  const int code = (row - 0x21) * 94 + (cell - 0x21);
  if (!present_[code]) return false;
  std::memcpy(rows, &rows_[static_cast<std::size_t>(code) * kCell], sizeof(uint16_t) * kCell);
  return true;
}
