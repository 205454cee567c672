#pragma once
// A terminal pane read back with its colours (tmux capture-pane -e -p): the text with SGR
// sequences turned into a grid of cells, each with its character and the colours and reverse
// flag in force there. Colours are kept as the pane wrote them ("4" for colour 4 of 16, "5:23"
// for 256 colours, "2:r,g,b" for truecolor, "" for the default).
#include <string>
#include <vector>

#include "host/encoding.h"
#include "support/east_asian_width.h"

struct PaneCell {
  char32_t ch = U' ';
  std::string fg, bg;
  bool reverse = false;
};

inline std::vector<std::vector<PaneCell>> parse_pane(const std::string& captured) {
  std::vector<std::vector<PaneCell>> rows(1);
  PaneCell pen;
  std::size_t i = 0;
  while (i < captured.size()) {
    const char c = captured[i];
    if (c == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    if (c == '\x1b' && i + 1 < captured.size() && captured[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < captured.size() && !(captured[end] >= '@' && captured[end] <= '~')) ++end;
      if (end < captured.size() && captured[end] == 'm') {
        std::vector<int> p;
        int v = 0;
        bool any = false;
        for (std::size_t k = i + 2; k < end; ++k) {
          if (captured[k] == ';' || captured[k] == ':') {
            p.push_back(any ? v : 0), v = 0, any = false;
          } else {
            v = v * 10 + (captured[k] - '0'), any = true;
          }
        }
        p.push_back(any ? v : 0);
        for (std::size_t k = 0; k < p.size(); ++k) {
          const int n = p[k];
          if (n == 0)
            pen = PaneCell{};
          else if (n == 7)
            pen.reverse = true;
          else if (n == 27)
            pen.reverse = false;
          else if (n >= 30 && n <= 37)
            pen.fg = std::to_string(n - 30);
          else if (n >= 90 && n <= 97)
            pen.fg = std::to_string(n - 90 + 8);
          else if (n == 39)
            pen.fg.clear();
          else if (n >= 40 && n <= 47)
            pen.bg = std::to_string(n - 40);
          else if (n >= 100 && n <= 107)
            pen.bg = std::to_string(n - 100 + 8);
          else if (n == 49)
            pen.bg.clear();
          else if ((n == 38 || n == 48) && k + 1 < p.size()) {
            std::string colour;
            if (p[k + 1] == 5 && k + 2 < p.size()) {
              colour = "5:" + std::to_string(p[k + 2]);
              k += 2;
            } else if (p[k + 1] == 2 && k + 4 < p.size()) {
              colour = "2:" + std::to_string(p[k + 2]) + "," + std::to_string(p[k + 3]) + "," +
                       std::to_string(p[k + 4]);
              k += 4;
            }
            (n == 38 ? pen.fg : pen.bg) = colour;
          }
        }
      }
      i = end + 1;
      continue;
    }
    const char32_t ch = decode_utf8(captured, &i);
    PaneCell cell = pen;
    cell.ch = ch;
    rows.back().push_back(cell);
    if (east_asian_width::wide(ch)) {
      cell.ch = 0;  // the second column of a wide character
      rows.back().push_back(cell);
    }
  }
  return rows;
}

// The text of a row from column first (0-based) for count columns, as UTF-8 (the second
// column of a wide character adds nothing; columns past the row's end are blanks).
inline std::string pane_text(const std::vector<PaneCell>& row, int first, int count) {
  std::string out;
  for (int c = first; c < first + count; ++c) {
    if (c >= static_cast<int>(row.size())) {
      out += ' ';
    } else if (row[static_cast<std::size_t>(c)].ch != 0) {
      append_utf8(out, row[static_cast<std::size_t>(c)].ch);
    }
  }
  return out;
}

// The background under the first character of the first place the pane shows text (UTF-8),
// with " reverse" when the cell is in reverse video; empty when the text is not shown.
inline std::string pane_background_at(const std::string& captured, const std::string& text) {
  for (const auto& row : parse_pane(captured)) {
    std::string line;
    std::vector<std::size_t> cell_of_byte;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (row[c].ch == 0) continue;
      append_utf8(line, row[c].ch);
      cell_of_byte.resize(line.size(), c);
    }
    const std::size_t at = line.find(text);
    if (at == std::string::npos) continue;
    const PaneCell& cell = row[cell_of_byte[at]];
    return "bg " + cell.bg + (cell.reverse ? " reverse" : "");
  }
  return "";
}
