// The terminal face of real screens (the main screen, the scheduler with its calendar, the day
// form): every frame line, shadow and rule of the picture comes out as the block element or
// box-drawing line of its edge, in its place, never as dots; the shadows stay visible in a
// terminal that draws ambiguous characters two columns wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "host/terminal/screen_writer.h"
#include "platform/machine.h"
#include "support/dumped_screen.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"
#include "support/terminal_model.h"

namespace fs = std::filesystem;

namespace {

const char* const kScreens[] = {"main", "calendar", "form"};

class TerminalFaces : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir("korvex-faces-");
    dir_->copy_from(fs::path(KORVEX_SOURCE_DIR) / "demo");
    const HeadlessResult r = HeadlessRun(dir_->path)
                                 .clock("2027-01-03 22:50:02")
                                 .keys("{DUMP main}S{WAIT 0.3}{DUMP calendar}{ENTER}{WAIT 0.3}{DUMP form}")
                                 .dump_dir(".")
                                 .arg("KV_DATA.DAT")
                                 .run();
    ASSERT_EQ(r.exit_code, 3);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::unique_ptr<Machine> screen(const char* name) {
    std::string error;
    auto m = machine_from_dumps(dir_->path / name, &error);
    EXPECT_TRUE(m) << error;
    return m;
  }
  static TempDir* dir_;
};
TempDir* TerminalFaces::dir_ = nullptr;

uint32_t rgb_of(const Machine& m, int x, int y) {
  const Rgb4 c = m.graphics.palette[m.graphics.pixel[static_cast<std::size_t>(y) * kGraphicsWidth + x]];
  return uint32_t{c.r} * 0x110000u + uint32_t{c.g} * 0x1100u + uint32_t{c.b} * 0x11u;
}

// Which of a cell's 8 x 16 pixels a character draws in its foreground colour; false for a
// character that is no block element or line.
bool foreground_mask(char32_t ch, bool (&fg)[16][8]) {
  for (auto& row : fg)
    for (bool& p : row) p = false;
  const auto rows = [&](int y1, int y2, int x1 = 0, int x2 = 7) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) fg[y][x] = true;
  };
  if (ch == U' ') return true;
  if (ch >= 0x2581 && ch <= 0x2588) return rows(16 - 2 * static_cast<int>(ch - 0x2580), 15), true;
  if (ch >= 0x2589 && ch <= 0x258F) return rows(0, 15, 0, static_cast<int>(0x2590 - ch) - 1), true;
  switch (ch) {
    case U'▀': return rows(0, 7), true;
    case U'▐': return rows(0, 15, 4, 7), true;
    case U'▔': return rows(0, 1), true;
    case U'▕': return rows(0, 15, 7, 7), true;
    case U'─': return rows(7, 8), true;
    case U'│': return rows(0, 15, 3, 4), true;
    default: break;
  }
  if (ch >= 0x2596 && ch <= 0x259F) {
    static constexpr uint8_t kQuarters[10] = {4, 8, 1, 13, 9, 7, 11, 2, 6, 14};  // ▖ ▗ ▘ ▙ ▚ ▛ ▜ ▝ ▞ ▟
    const uint8_t q = kQuarters[ch - 0x2596];
    if (q & 1) rows(0, 7, 0, 3);
    if (q & 2) rows(0, 7, 4, 7);
    if (q & 4) rows(8, 15, 0, 3);
    if (q & 8) rows(8, 15, 4, 7);
    return true;
  }
  return false;
}

// The runs of full rows (across) or columns of colour c in a cell's picture, each its first
// and last.
struct Span {
  int first = -1, last = -1;
};
// With missing > 0, a row or column with up to that many pixels of another colour counts too.
template <typename At>
std::vector<Span> full_lines(At at, uint32_t c, bool across, int missing = 0) {
  std::vector<Span> runs;
  for (int i = 0; i < (across ? 16 : 8); ++i) {
    int other = 0;
    for (int j = 0; j < (across ? 8 : 16); ++j) other += (across ? at(j, i) : at(i, j)) != c;
    if (other > missing) continue;
    if (!runs.empty() && runs.back().last == i - 1)
      runs.back().last = i;
    else
      runs.push_back(Span{i, i});
  }
  return runs;
}

}  // namespace

TEST_F(TerminalFaces, FramesShadowsAndRulesAreTheBlocksOfTheirEdgesInTheirPlaces) {
  int lines_seen = 0;
  for (const char* name : kScreens) {
    SCOPED_TRACE(name);
    const auto m = screen(name);
    ASSERT_TRUE(m);
    TermFrame f;
    compose_terminal_frame(*m, &f);
    for (int i = 0; i < kTextCells; ++i) {
      const TermCell& cell = f.cells[i];
      if (cell.flags & (kCellContinuation | kCellWide)) continue;
      const uint16_t code = m->text.code[i];
      if ((code != 0x20 && code != 0) || (m->text.attr[i] & kAttrReverse)) continue;  // text
      const int x0 = i % kTextColumns * 8, y0 = i / kTextColumns * 16;
      const auto picture = [&](int x, int y) { return rgb_of(*m, x0 + x, y0 + y); };
      bool fg[16][8];
      const bool known = foreground_mask(cell.ch, fg);
      const auto shown = [&](int x, int y) { return fg[y][x] ? cell.fg : cell.bg; };
      // The colours that run right through the cell: frame lines, rules, shadows.
      std::vector<uint32_t> colours;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
          if (std::find(colours.begin(), colours.end(), picture(x, y)) == colours.end())
            colours.push_back(picture(x, y));
      // Where four colours meet (a window's corner over a box's) two of them are all a cell has.
      if (colours.size() < 2 || colours.size() > 3) continue;
      uint32_t main = colours[0];
      int main_count = 0;
      for (const uint32_t c : colours) {
        int n = 0;
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 8; ++x) n += picture(x, y) == c;
        if (n > main_count) main = c, main_count = n;
      }
      uint32_t darkest = colours[0];
      for (const uint32_t c : colours)
        if (luma(c) < luma(darkest)) darkest = c;
      // Whether the picture beyond the cell's edge (above, below, left, right) is all c: an area
      // that runs on over the edge, not a line of the cell.
      const auto runs_on = [&](uint32_t c, bool across, int edge) {
        const int x = across ? 0 : (edge == 0 ? -1 : 8), y = across ? (edge == 0 ? -1 : 16) : 0;
        if (x0 + x < 0 || x0 + x >= kGraphicsWidth || y0 + y < 0 || y0 + y >= kGraphicsHeight) return true;
        for (int j = 0; j < (across ? 8 : 16); ++j)
          if (rgb_of(*m, x0 + (across ? j : x), y0 + (across ? y : j)) != c) return false;
        return true;
      };
      for (const uint32_t c : colours) {
        if (c == main) continue;
        // The lines and shadows (of the darkest colour: black frames, rules and shadows) of
        // another colour than the cell's own right through the cell, not an area that runs on
        // from a neighbour. A cell shows two colours: of a line that meets another (a rule
        // ending at a frame) or of two bands of one colour, one is shown in its place, within
        // two pixels.
        int orientations = 0, matched = 0;  // what needs a look, what is shown in its place
        std::string where;
        for (const bool across : {true, false}) {
          const std::vector<Span> all = full_lines(picture, c, across);
          std::vector<Span> want = all;
          const int end = across ? 15 : 7;
          std::erase_if(want, [&](const Span& s) {
            if (c != darkest) return true;  // frames, rules and shadows are of the darkest colour
            return (s.first == 0 && runs_on(c, across, 0)) || (s.last == end && runs_on(c, across, 1));
          });
          if (full_lines(picture, c, across, 3).empty()) continue;
          if (!want.empty()) {
            ++orientations;
            ++lines_seen;
            where = "cell " + std::to_string(i % kTextColumns + 1) + "," + std::to_string(i / kTextColumns + 1) +
                    (across ? " across" : " down");
            ASSERT_TRUE(known) << where << ": U+" << std::hex << int(cell.ch) << " is no edge element";
          }
          if (!known) continue;
          if (cell.ch == U'─' || cell.ch == U'│') {
            // A box-drawing line stands for a line near the middle.
            for (const Span& s : all) {
              if (cell.fg == c && across == (cell.ch == U'─') && s.first >= (across ? 4 : 2) &&
                  s.last <= (across ? 11 : 5))
                ++matched;
            }
            continue;
          }
          // A line in its place; a shadow band (which may take in the box edge above it) with
          // its far edge in place: the shadow as high (wide) as the picture's.
          // A quadrant turns a line's corner: it shows the line's colour.
          if (cell.ch >= 0x2596 && cell.ch <= 0x259F) {
            matched += cell.fg == c || cell.bg == c;
            continue;
          }
          // A line that meets another at a corner may be shown as the other one.
          for (const Span& s : full_lines(picture, c, across, 3))
            for (const Span& g : full_lines(shown, c, across)) {
              const bool overlap = g.first <= s.last && g.last >= s.first;
              // A line drawn at most four pixels thick over its place, or within two pixels.
              const bool line = s.last - s.first <= 1 && g.first <= s.first && g.last >= s.last && g.last - g.first < 4;
              const bool near = std::abs(g.first - s.first) <= 2 && std::abs(g.last - s.last) <= 2;
              const bool band = s.last - s.first > 1 && std::abs(g.last - s.last) <= 2;
              if (overlap && (line || near || band)) {
                ++matched;
                break;
              }
            }
        }
        if (orientations > 0) {
          EXPECT_GE(matched, 1) << where << ": U+" << std::hex << int(cell.ch) << " " << cell.fg << " on "
                                << cell.bg << " misses the line of " << c;
        }
      }
    }
  }
  EXPECT_GT(lines_seen, 300) << "the screens have their frames";
}

TEST_F(TerminalFaces, ShadowsStayVisibleWhereAmbiguousCharactersAreDrawnWide) {
  for (const char* name : kScreens) {
    SCOPED_TRACE(name);
    const auto m = screen(name);
    ASSERT_TRUE(m);
    TermFrame f;
    compose_terminal_frame(*m, &f);
    for (const bool wide : {false, true}) {
      SCOPED_TRACE(wide ? "ambiguous wide" : "ambiguous narrow");
      TerminalWriter w(ColourMode::truecolor);
      w.set_ambiguous_wide(wide);
      std::string out;
      w.update(f, &out);
      TerminalModel term(80, 25, wide);
      term.feed(out);
      int shadows = 0;
      for (int i = 0; i < kTextCells; ++i) {
        const uint16_t code = m->text.code[i];
        if ((code != 0x20 && code != 0) || (m->text.attr[i] & kAttrReverse)) continue;
        const int x0 = i % kTextColumns * 8, y0 = i / kTextColumns * 16;
        const auto picture = [&](int x, int y) { return rgb_of(*m, x0 + x, y0 + y); };
        // A shadow: black over two rows or columns or more, not the whole cell.
        bool band = false;
        for (const bool across : {true, false})
          for (const Span& s : full_lines(picture, 0, across))
            band = band || (s.last > s.first && s.last - s.first < (across ? 15 : 7));
        if (!band) continue;
        ++shadows;
        const int column = i % kTextColumns + 1, row = i / kTextColumns + 1;
        const char32_t ch = term.at(column, row);
        const TerminalModel::Pen& pen = term.pen_at(column, row);
        const bool black = pen.bg == "2:0,0,0" || (ch != U' ' && ch != 0 && pen.fg == "2:0,0,0");
        EXPECT_TRUE(black) << "shadow at " << column << "," << row << ": U+" << std::hex << int(ch) << " "
                           << pen.fg << " on " << pen.bg;
      }
      EXPECT_GT(shadows, 100);
    }
  }
}

namespace {

// The RGB value of a pen's colour as the model keeps it, in a terminal with this palette.
uint32_t pen_rgb(const std::string& colour, const TerminalPalette& palette) {
  if (colour.rfind("2:", 0) == 0) {
    unsigned r = 0, g = 0, b = 0;
    std::sscanf(colour.c_str() + 2, "%u,%u,%u", &r, &g, &b);
    return r << 16 | g << 8 | b;
  }
  if (colour.rfind("5:", 0) == 0) return direct_rgb(ColourMode::palette256, std::stoi(colour.substr(2)));
  return palette[static_cast<std::size_t>(std::stoi(colour))];
}

bool is_graphics_char(char32_t c) { return (c >= 0x2500 && c <= 0x259F) || (c >= 0x2800 && c <= 0x28FF); }

}  // namespace

TEST_F(TerminalFaces, EveryTextReadsOnItsBackgroundAndDifferentTextsStayApartInEveryPalette) {
  struct Case {
    const char* what;
    ColourMode mode;
    const TerminalPalette* palette;
    bool bright_backgrounds = false;
  } cases[] = {
      {"xterm, 16 colours", ColourMode::ansi16, &kXtermPalette, true},
      {"VTE, 16 colours", ColourMode::ansi16, &kVtePalette, true},
      {"xterm, 16 colours, 8 backgrounds", ColourMode::ansi16, &kXtermPalette},
      {"Linux console, 16 colours", ColourMode::ansi16, &kVgaPalette},
      {"xterm, 8 colours", ColourMode::ansi8, &kXtermPalette},
      {"VTE, 8 colours", ColourMode::ansi8, &kVtePalette},
      {"Linux console, 8 colours", ColourMode::ansi8, &kVgaPalette},
      {"truecolor", ColourMode::truecolor, &kXtermPalette},
      {"256 colours", ColourMode::palette256, &kXtermPalette},
  };
  for (const char* name : kScreens) {
    const auto m = screen(name);
    ASSERT_TRUE(m);
    TermFrame f;
    compose_terminal_frame(*m, &f);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ", " + c.what);
      TerminalWriter w(c.mode);
      w.set_palette(*c.palette);
      w.set_bright_backgrounds(c.bright_backgrounds);
      std::string out;
      w.update(f, &out);
      TerminalModel term(80, 25, false);
      term.feed(out);
      // Of each window background, the terminal colour each window text colour got, and how
      // many terminal colours read on the background it got.
      std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> given;  // window bg, window fg, terminal fg
      std::map<uint32_t, int> readable;                            // window bg: terminal colours
      std::map<uint32_t, std::vector<uint32_t>> window_texts;      // window bg: its text colours
      int texts = 0;
      for (int i = 0; i < kTextCells; ++i) {
        const TermCell& cell = f.cells[i];
        if (cell.ch == U' ' || (cell.flags & kCellContinuation) || is_graphics_char(cell.ch)) continue;
        const int column = i % kTextColumns + 1, row = i / kTextColumns + 1;
        const TerminalModel::Pen& pen = term.pen_at(column, row);
        const uint32_t fg = pen_rgb(pen.fg, *c.palette), bg = pen_rgb(pen.bg, *c.palette);
        ++texts;
        EXPECT_GE(contrast(fg, bg), kMinTextContrast)
            << "U+" << std::hex << int(cell.ch) << std::dec << " at " << column << "," << row << ": " << pen.fg
            << " on " << pen.bg << ", in the window " << std::hex << cell.fg << " on " << cell.bg;
        given.emplace_back(cell.bg, cell.fg, fg);
        auto& list = window_texts[cell.bg];
        if (std::find(list.begin(), list.end(), cell.fg) == list.end()) list.push_back(cell.fg);
        if (c.mode == ColourMode::ansi16 || c.mode == ColourMode::ansi8) {
          int n_readable = 0;
          const int under = std::stoi(pen.bg);
          for (int n = 0; n < (c.mode == ColourMode::ansi16 ? 16 : 8); ++n)
            n_readable += (n & 7) != (under & 7) && contrast((*c.palette)[n], (*c.palette)[under]) >= kMinTextContrast;
          readable[cell.bg] = n_readable;
        } else {
          readable[cell.bg] = 1 << 24;
        }
      }
      EXPECT_GT(texts, 100);
      // Texts of different colours on one background stay apart where the terminal has enough
      // colours that read there (8 colours may have fewer than a panel has texts).
      for (const auto& [bg, fg, shown] : given)
        for (const auto& [bg2, fg2, shown2] : given)
          if (bg == bg2 && fg != fg2 && static_cast<int>(window_texts[bg].size()) <= readable[bg]) {
            EXPECT_NE(shown, shown2) << std::hex << fg << " and " << fg2 << " on " << bg << " look alike";
            if (shown == shown2) goto next_case;  // one report of a pair is enough
          }
    next_case:;
    }
  }
}
