#pragma once
// A small model of a terminal for the tests: a grid of characters, a cursor, the cursor
// movements and erases the writer uses (CUP, CHA, CUF, ED), no automatic wrap, and character
// widths from East Asian Width, with the ambiguous characters one or two columns wide as a
// terminal may be set up. A character written over half of a wide one erases the wide one, as
// real terminals do. Colours are kept per cell as the SGR parameters set them ("4" for colour
// 4 of 16, "5:23" for 256 colours, "2:r,g,b" truecolor, "" the default), with reverse video.
#include <string>
#include <vector>

#include "host/encoding.h"
#include "support/east_asian_width.h"

class TerminalModel {
 public:
  TerminalModel(int columns, int rows, bool ambiguous_wide)
      : columns_(columns),
        rows_(rows),
        ambiguous_wide_(ambiguous_wide),
        grid_(static_cast<std::size_t>(columns * rows), U' '),
        pens_(grid_.size()) {}

  struct Pen {
    std::string fg, bg;
    bool reverse = false;
    bool operator==(const Pen&) const = default;
  };

  void feed(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
        i = control(bytes, i);
        continue;
      }
      if (bytes[i] == '\r') {
        column_ = 1, ++i;
        continue;
      }
      if (bytes[i] == '\n') {
        row_ = std::min(row_ + 1, rows_), ++i;
        continue;
      }
      put(decode_utf8(bytes, &i));
    }
  }

  // The character at a cell (1-based); 0 for the second column of a wide character.
  char32_t at(int column, int row) const { return cell(column, row); }
  // The colours a cell was written (or erased) with.
  const Pen& pen_at(int column, int row) const {
    return pens_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  int width(char32_t c) const {
    return east_asian_width::wide(c) || (ambiguous_wide_ && east_asian_width::ambiguous(c)) ? 2 : 1;
  }

 private:
  char32_t& cell(int column, int row) {
    return grid_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  char32_t cell(int column, int row) const {
    return grid_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }

  std::size_t control(const std::string& s, std::size_t i) {
    if (i + 1 >= s.size() || s[i + 1] != '[') return i + 2;
    std::size_t end = i + 2;
    std::vector<int> p;
    int v = 0;
    bool any = false;
    while (end < s.size() && !(s[end] >= '@' && s[end] <= '~')) {
      if (s[end] >= '0' && s[end] <= '9') v = v * 10 + (s[end] - '0'), any = true;
      if (s[end] == ';') p.push_back(any ? v : 0), v = 0, any = false;
      ++end;
    }
    p.push_back(any ? v : 0);
    const auto arg = [&p](std::size_t k) { return k < p.size() && p[k] > 0 ? p[k] : 1; };
    switch (end < s.size() ? s[end] : 0) {
      case 'H':
        row_ = std::min(arg(0), rows_), column_ = std::min(arg(1), columns_);
        break;
      case 'G':
        column_ = std::min(arg(0), columns_);
        break;
      case 'C':
        column_ = std::min(column_ + arg(0), columns_);
        break;
      case 'J':
        if (p[0] == 2) grid_.assign(grid_.size(), U' '), pens_.assign(pens_.size(), Pen{"", pen_.bg, false});
        break;
      case 'm':
        sgr(p);
        break;
      default:
        break;  // colours, modes, the cursor's shape
    }
    return end + 1;
  }

  void sgr(const std::vector<int>& p) {
    for (std::size_t k = 0; k < p.size(); ++k) {
      const int n = p[k];
      if (n == 0)
        pen_ = Pen{};
      else if (n == 7)
        pen_.reverse = true;
      else if (n == 27)
        pen_.reverse = false;
      else if (n >= 30 && n <= 37)
        pen_.fg = std::to_string(n - 30);
      else if (n >= 90 && n <= 97)
        pen_.fg = std::to_string(n - 90 + 8);
      else if (n >= 40 && n <= 47)
        pen_.bg = std::to_string(n - 40);
      else if (n >= 100 && n <= 107)
        pen_.bg = std::to_string(n - 100 + 8);
      else if ((n == 38 || n == 48) && k + 2 < p.size() && p[k + 1] == 5) {
        (n == 38 ? pen_.fg : pen_.bg) = "5:" + std::to_string(p[k + 2]);
        k += 2;
      } else if ((n == 38 || n == 48) && k + 4 < p.size() && p[k + 1] == 2) {
        (n == 38 ? pen_.fg : pen_.bg) =
            "2:" + std::to_string(p[k + 2]) + "," + std::to_string(p[k + 3]) + "," + std::to_string(p[k + 4]);
        k += 4;
      }
    }
  }

  // Clears the wide character that covers a cell, if any.
  void break_wide(int column, int row) {
    if (cell(column, row) == 0 && column > 1) cell(column - 1, row) = U' ', cell(column, row) = U' ';
    if (column < columns_ && cell(column + 1, row) == 0) cell(column + 1, row) = U' ';
  }

  void put(char32_t c) {
    const int w = width(c);
    if (column_ + w - 1 > columns_) return;  // no room and no wrap: the character is dropped
    break_wide(column_, row_);
    if (w == 2) break_wide(column_ + 1, row_);
    cell(column_, row_) = c;
    pens_[static_cast<std::size_t>((row_ - 1) * columns_ + column_ - 1)] = pen_;
    if (w == 2) cell(column_ + 1, row_) = 0;
    column_ = std::min(column_ + w, columns_);
  }

  int columns_, rows_;
  bool ambiguous_wide_;
  std::vector<char32_t> grid_;
  std::vector<Pen> pens_;
  Pen pen_;
  int column_ = 1, row_ = 1;
};
