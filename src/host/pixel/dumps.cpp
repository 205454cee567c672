/*
 * Turns the machine's text VRAM and picture into files. Two formatters walk the cells row by row
 * and return a whole string for the shared file writer; the picture is composed anew and goes to
 * the PNG writer. An empty path skips its dump, and one failure does not stop the others.
 */
#include "host/pixel/dumps.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/encoding.h"
#include "host/pixel/compositor.h"
#include "host/pixel/png_writer.h"
#include "platform/machine.h"

std::string text_dump(const TextVram& text) {
  std::string out;
  out.reserve(kTextCells * 2 + kTextRows);
  for (int row = 0; row < kTextRows; ++row) {
    const int base = row * kTextColumns;
    for (int col = 0; col < kTextColumns; ++col) {
      const uint16_t code = text.code[base + col];
      switch (cell_kind(code)) {
        case CellKind::single:
        case CellKind::half_glyph:
          append_utf8(out, cell_to_unicode(code));
          break;
        case CellKind::wide_left:
          // The right half repeats the left's code with bit 15 set: 2422h pairs only with A422h.
          // The column test keeps a left half in the last column from pairing with the next row.
          if (col + 1 < kTextColumns && text.code[base + col + 1] == (code | 0x8000)) {
            append_utf8(out, cell_to_unicode(code));
            ++col;
          } else {
            out += ' ';
          }
          break;
        case CellKind::wide_right:
          out += ' ';
          break;
      }
    }
    out += '\n';
  }
  return out;
}

std::string cells_dump(const TextVram& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // Seven characters an entry plus a blank or line end: exactly 8 bytes a cell.
  out.reserve(kTextCells * 8);
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const int i = row * kTextColumns + col;
      const uint16_t c = text.code[i];
      const uint8_t a = text.attr[i];
      if (col) out += ' ';
      out += hex[c >> 12];
      out += hex[(c >> 8) & 15];
      out += hex[(c >> 4) & 15];
      out += hex[c & 15];
      out += ':';
      out += hex[a >> 4];
      out += hex[a & 15];
    }
    out += '\n';
  }
  return out;
}

namespace {

bool write_file(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "korvex: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write; it also reports
  // buffered bytes that could not be flushed.
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "korvex: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool write_dumps(const Machine& machine, const DumpPaths& paths) {
  bool ok = true;
  if (!paths.text.empty()) ok &= write_file(paths.text, text_dump(machine.text));
  if (!paths.cells.empty()) ok &= write_file(paths.cells, cells_dump(machine.text));
  if (!paths.png.empty()) {
    GlyphFont font;
    RgbImage image;
    compose_screen(machine, font, &image);
    // Successful calls need not clear errno, so a value left by composing could pass for the
    // reason.
    errno = 0;
    if (!write_png(paths.png, image)) {
      // The reason the file system gave, as for the text dumps; none when the encoder failed.
      if (errno != 0)
        std::fprintf(stderr, "korvex: cannot write %s: %s\n", paths.png.c_str(), std::strerror(errno));
      else
        std::fprintf(stderr, "korvex: cannot write %s\n", paths.png.c_str());
      ok = false;
    }
  }
  return ok;
}

DumpPaths named_dumps(const std::string& dir, const std::string& name) {
  // An empty dir gives "./name"; without the dot the path would start at the root.
  const std::string base = (dir.empty() ? std::string(".") : dir) + "/" + name;
  return DumpPaths{base + ".txt", base + ".cells", base + ".png"};
}
