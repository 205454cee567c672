#include "host/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "support/terminal_model.h"

namespace {

// A machine with graphics shown, panel colour 1 (blue) over the whole screen.
void blue_panel(Machine& m) {
  m.graphics.shown = true;
  m.graphics.pixel.fill(1);
}

}  // namespace

TEST(TerminalFrame, BlankCellsShowTheGraphicsAsBlanksOrMosaics) {
  Machine m;
  blue_panel(m);
  for (int y = 16; y < 24; ++y)
    for (int x = 8; x < 16; ++x) m.graphics.set(x, y, 2);       // upper half of cell (2, 2) red
  m.graphics.set(8, 31, 2);                                     // a stray pixel is no detail
  for (int x = 16; x < 24; ++x) m.graphics.set(x, 16 + 10, 7);  // a thin white rule in cell (3, 2)
  m.graphics.set(200, 40, 4);                                   // a stray pixel in cell (26, 3)
  TermFrame f;
  compose_terminal_frame(m, &f);
  EXPECT_EQ(f.cells[TextVram::index(1, 1)], (TermCell{U' ', 0x0000FF, 0x0000FF, 0}))
      << "a blank on one colour";
  EXPECT_EQ(f.cells[TextVram::index(26, 3)], (TermCell{U' ', 0x0000FF, 0x0000FF, 0}));
  // Upper red, lower blue; the cell on the left is blue, so blue is the background.
  EXPECT_EQ(f.cells[TextVram::index(2, 2)], (TermCell{U'▀', 0xFF0000, 0x0000FF, kCellGraphicsFg}));
  EXPECT_EQ(f.cells[TextVram::index(3, 2)], (TermCell{U'─', 0xFFFFFF, 0x0000FF, kCellGraphicsFg}));
  m.graphics.shown = false;
  compose_terminal_frame(m, &f);
  EXPECT_EQ(f.cells[TextVram::index(2, 2)], (TermCell{U' ', 0, 0, 0})) << "graphics off shows black";
}

TEST(TerminalFrame, QuadrantsTakeTheNarrowFormAndTheBackgroundOnTheirLeft) {
  Machine m;
  blue_panel(m);
  // Cell (2, 2): left half red; cell (4, 2): lower half red, with a red cell on its left.
  for (int y = 16; y < 32; ++y)
    for (int x = 8; x < 12; ++x) m.graphics.set(x, y, 2);
  for (int y = 16; y < 32; ++y)
    for (int x = 16; x < 24; ++x) m.graphics.set(x, y, 2);
  for (int y = 24; y < 32; ++y)
    for (int x = 24; x < 32; ++x) m.graphics.set(x, y, 2);
  TermFrame f;
  compose_terminal_frame(m, &f);
  EXPECT_EQ(f.cells[TextVram::index(2, 2)], (TermCell{U'▐', 0x0000FF, 0xFF0000, kCellGraphicsFg}))
      << "the left half block is ambiguous, the right one is not";
  EXPECT_EQ(f.cells[TextVram::index(3, 2)], (TermCell{U' ', 0xFF0000, 0xFF0000, 0}));
  EXPECT_EQ(f.cells[TextVram::index(4, 2)], (TermCell{U'▀', 0x0000FF, 0xFF0000, kCellGraphicsFg}));
}

TEST(TerminalFrame, GlyphAndReverseCells) {
  Machine m;
  blue_panel(m);
  m.text.set(TextVram::index(1, 1), 'A', 0xC1);  // yellow
  m.text.set(TextVram::index(2, 1), 'B', 0x45);  // red, reverse
  m.text.set(TextVram::index(3, 1), 'C', 0xE3);  // white, blink
  m.text.set(TextVram::index(4, 1), ' ', 0x85);  // a reverse blank: a green bar
  TermFrame f;
  compose_terminal_frame(m, &f);
  EXPECT_EQ(f.cells[0], (TermCell{U'A', 0xFFFF00, 0x0000FF, 0}));
  EXPECT_EQ(f.cells[1], (TermCell{U'B', 0x0000FF, 0xFF0000, kCellGraphicsFg}));
  EXPECT_EQ(f.cells[2], (TermCell{U'C', 0xFFFFFF, 0x0000FF, kCellBlink}));
  EXPECT_EQ(f.cells[3], (TermCell{U' ', 0x00FF00, 0x00FF00, 0}));
}

TEST(TerminalFrame, FullWidthPairsAndLostHalves) {
  Machine m;
  m.text.set(0, 0x2204, 0xE1);  // あ, both halves
  m.text.set(1, 0xA204, 0xE1);
  m.text.set(3, 0xA204, 0xE1);  // a right half whose left half was overwritten
  m.text.set(5, 0x2204, 0xE1);  // a left half whose right half was overwritten
  m.text.set(6, 'x', 0xE1);
  m.text.set(7, 0x4109, 0xE1);  // the machine's half-width "A": one cell
  TermFrame f;
  compose_terminal_frame(m, &f);
  EXPECT_EQ(f.cells[0].ch, U'あ');
  EXPECT_TRUE(f.cells[0].flags & kCellWide);
  EXPECT_TRUE(f.cells[1].flags & kCellContinuation);
  EXPECT_EQ(f.cells[3], (TermCell{U' ', 0, 0, 0})) << "a padding cell without its lead is cleared";
  EXPECT_EQ(f.cells[5], (TermCell{U' ', 0, 0, 0}));
  EXPECT_EQ(f.cells[6].ch, U'x');
  EXPECT_EQ(f.cells[7].ch, U'A');
  EXPECT_FALSE(f.cells[7].flags & kCellWide);
}

TEST(TerminalWriter, UnchangedScreenWritesNothingAndOneChangedCellLittle) {
  Machine m;
  blue_panel(m);
  m.console.cursor_visible = false;
  TermFrame f;
  compose_terminal_frame(m, &f);
  TerminalWriter w;
  std::string out;
  w.update(f, &out);
  EXPECT_GE(out.size(), 2000u) << "the first frame paints every cell";
  out.clear();
  w.update(f, &out);
  EXPECT_EQ(out, "") << "a second frame of an unchanged screen writes nothing";

  m.text.set(TextVram::index(40, 12), 'Z', 0xE1);
  compose_terminal_frame(m, &f);
  w.update(f, &out);
  EXPECT_NE(out.find("\x1b[12;40H"), std::string::npos) << out;
  EXPECT_NE(out.find('Z'), std::string::npos);
  EXPECT_LT(out.size(), 60u) << out;
  out.clear();
  w.update(f, &out);
  EXPECT_EQ(out, "");

  w.invalidate();
  w.update(f, &out);
  EXPECT_GE(out.size(), 2000u) << "after invalidate everything is painted again";
}

TEST(TerminalWriter, RunsShareOneCursorMoveAndOneColour) {
  Machine m;
  m.console.cursor_visible = false;
  TermFrame f;
  compose_terminal_frame(m, &f);
  TerminalWriter w;
  std::string out;
  w.update(f, &out);
  for (int c = 10; c < 15; ++c) m.text.set(TextVram::index(c, 3), 'a' + c - 10, 0x41);
  compose_terminal_frame(m, &f);
  out.clear();
  w.update(f, &out);
  EXPECT_NE(out.find("\x1b[3;10H"), std::string::npos);
  EXPECT_NE(out.find("abcde"), std::string::npos) << out;
  EXPECT_EQ(out.find("H", out.find("\x1b[3;10H") + 7), std::string::npos) << "one move for the run: " << out;
}

TEST(TerminalWriter, AmbiguousWidthCharactersAreFollowedByPositioning) {
  Machine m;
  m.console.cursor_visible = false;
  TermFrame f;
  compose_terminal_frame(m, &f);
  TerminalWriter w;
  std::string out;
  w.update(f, &out);
  m.text.set(TextVram::index(5, 1), 0x5F01, 0xE1);  // ×
  m.text.set(TextVram::index(6, 1), 0xDF01, 0xE1);
  m.text.set(TextVram::index(7, 1), 'q', 0xE1);
  compose_terminal_frame(m, &f);
  out.clear();
  w.update(f, &out);
  const std::size_t times = out.find("×");
  ASSERT_NE(times, std::string::npos);
  const std::size_t q = out.find('q', times);
  ASSERT_NE(q, std::string::npos);
  EXPECT_NE(out.substr(times, q - times).find("\x1b[7G"), std::string::npos) << out;
}

TEST(TerminalWriter, CursorFollowsTheConsoleCursor) {
  Machine m;
  m.console.left = 10;
  m.console.top = 5;
  m.console.cursor_column = 3;
  m.console.cursor_row = 2;
  m.console.cursor_visible = true;
  m.console.cursor_shape = 2;
  TermFrame f;
  compose_terminal_frame(m, &f);
  TerminalWriter w;
  std::string out;
  w.update(f, &out);
  const std::size_t show = out.rfind("\x1b[?25h");
  ASSERT_NE(show, std::string::npos);
  EXPECT_NE(out.rfind("\x1b[6;12H"), std::string::npos);
  EXPECT_NE(out.find("\x1b[4 q"), std::string::npos) << "underline shape";
  out.clear();
  m.console.cursor_visible = false;
  compose_terminal_frame(m, &f);
  w.update(f, &out);
  EXPECT_EQ(out, "\x1b[?25l");
}

TEST(TerminalWriter, ColourModes) {
  Machine m;
  m.console.cursor_visible = false;
  m.text.set(0, 'A', 0xC1);  // yellow on black
  TermFrame f;
  compose_terminal_frame(m, &f);
  struct Case {
    ColourMode mode;
    const char* sgr;
  } cases[] = {
      {ColourMode::truecolor, "38;2;255;255;0;48;2;0;0;0m"},
      {ColourMode::palette256, "38;5;226;48;5;16m"},
      {ColourMode::ansi16, "93;40m"},
  };
  for (const Case& c : cases) {
    TerminalWriter w(c.mode);
    std::string out;
    w.update(f, &out);
    const std::size_t a = out.find('A');
    ASSERT_NE(a, std::string::npos);
    EXPECT_NE(out.substr(0, a).rfind(c.sgr), std::string::npos) << int(c.mode) << ": " << out.substr(0, a);
  }
}

TEST(TerminalFrame, TheProgramsArrowPointerIsNotShown) {
  Machine m;
  blue_panel(m);
  for (int y = 16; y < 34; ++y)
    for (int x = 8; x < 19; ++x) m.graphics.set(x, y, 15);  // the arrow's pixels over cell (2, 2)
  TermFrame f;
  compose_terminal_frame(m, &f);
  EXPECT_NE(f.cells[TextVram::index(2, 2)].bg, 0x0000FFu) << "drawn pixels show while no arrow is marked";
  m.mouse.arrow_drawn = true;
  m.mouse.arrow_x = 8;
  m.mouse.arrow_y = 16;
  for (uint8_t& p : m.mouse.arrow_under) p = 1;
  compose_terminal_frame(m, &f);
  for (int column : {2, 3}) {
    const TermCell& c = f.cells[TextVram::index(column, 2)];
    EXPECT_EQ(c.fg, 0x0000FFu) << column;
    EXPECT_EQ(c.bg, 0x0000FFu) << column;
  }
}

TEST(TerminalFrame, LaterDrawingIsPickedUpWhereverItLands) {
  Machine m;
  blue_panel(m);
  TermFrame f;
  compose_terminal_frame(m, &f);
  // Changes in far corners and a long thin line, as the clock, the pointer and a rule would make;
  // the frame looks again only at the cells they touch, and must miss none of them.
  for (int y = 0; y < 16; ++y)
    for (int x = 632; x < 640; ++x) m.graphics.set(x, y, 4);
  for (int y = 384; y < 400; ++y)
    for (int x = 0; x < 8; ++x) m.graphics.set(x, y, 2);
  for (int x = 0; x < 640; ++x)
    for (int y = 192; y < 208; ++y) m.graphics.set(x, y, 7);
  compose_terminal_frame(m, &f);
  EXPECT_EQ(f.cells[TextVram::index(80, 1)], (TermCell{U' ', 0x00FF00, 0x00FF00, 0}));
  EXPECT_EQ(f.cells[TextVram::index(1, 25)], (TermCell{U' ', 0xFF0000, 0xFF0000, 0}));
  for (int col : {1, 40, 80}) EXPECT_EQ(f.cells[TextVram::index(col, 13)].bg, 0xFFFFFFu) << col;
  EXPECT_EQ(f.cells[TextVram::index(40, 12)].bg, 0x0000FFu) << "an untouched cell keeps its colour";
}

TEST(TerminalFrame, EveryCellOfABusyScreenGetsTheLookOfItsOwnPixels) {
  // More different cell pictures than a shading keeps (pseudo-random pixels in the lower rows of
  // every third column, so that they differ only there), between pairs of cells alike (a few
  // patterns, which the random cells have above their lower rows too): whichever way a
  // picture's look is found, it is the look of that picture.
  Machine m;
  m.graphics.shown = true;
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int y = 0; y < kGraphicsHeight; ++y)
    for (int x = 0; x < kGraphicsWidth; ++x) {
      const int column = x / 8, pattern = (column / 3 + y / 16) % 5;
      const bool random = column % 3 == 0 && y % 16 >= 12;
      m.graphics.pixel[y * kGraphicsWidth + x] =
          static_cast<uint8_t>(random ? next() % 4 : (x % 8 < pattern + 2 ? 3 : (y % 16 > 9 ? 5 : 1)));
    }
  TermFrame f;
  compose_terminal_frame(m, &f);
  for (int i = 0; i < kTextCells; ++i) {
    uint8_t px[kCellPixelWidth * kCellPixelHeight];
    const int x0 = i % kTextColumns * 8, y0 = i / kTextColumns * 16;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) px[y * 8 + x] = m.graphics.pixel[(y0 + y) * kGraphicsWidth + x0 + x];
    uint8_t main_colour = 0;
    const CellMosaic want = classify_cell(px, &main_colour);
    ASSERT_EQ(f.shades.mosaic[i], want) << "cell " << i;
    ASSERT_EQ(f.shades.whole[i], main_colour) << "cell " << i;
  }
}

namespace {

// A frame of blanks with the given characters at their columns of row 1 (wide ones with their
// continuation cell).
TermFrame frame_with(const std::vector<std::pair<int, char32_t>>& row, int on_row = 1) {
  TermFrame f;
  for (TermCell& c : f.cells) c = TermCell{U' ', 0xFFFFFF, 0x000000, 0};
  for (const auto& [column, ch] : row) {
    const int i = TextVram::index(column, on_row);
    const bool wide = east_asian_width::wide(ch) || ch == U'Ω' || ch == U'○' || ch == U'※' || ch == U'×';
    f.cells[i] = TermCell{ch, 0xFFFFFF, 0x000000, static_cast<uint8_t>(wide ? kCellWide : 0)};
    if (wide) f.cells[i + 1] = TermCell{U' ', 0xFFFFFF, 0x000000, kCellContinuation};
  }
  return f;
}

}  // namespace

TEST(TerminalWriter, NoColumnDriftsInATerminalThatDrawsAmbiguousCharactersWide) {
  // Narrow cells: block elements, box drawing, Braille, text; full-width cells: Greek, "○",
  // "※", "×", kanji. Each run of them is followed by text whose columns must hold.
  const std::vector<std::pair<int, char32_t>> row = {
      {1, U'A'},  {2, U'▀'},   {3, U'▀'},  {4, U'▀'},  {5, U'B'},  {6, U'─'},  {7, U'C'},
      {8, U'⣿'},  {9, U'▐'},   {10, U'D'}, {11, U'Ω'}, {13, U'E'}, {14, U'○'}, {16, U'※'},
      {18, U'F'}, {19, U'漢'}, {21, U'×'}, {23, U'G'}, {24, U'▄'}, {80, U'Z'}};
  for (bool ambiguous_wide : {false, true}) {
    SCOPED_TRACE(ambiguous_wide ? "ambiguous wide" : "ambiguous narrow");
    TerminalModel term(80, 25, ambiguous_wide);
    TerminalWriter w;
    std::string out;
    TermFrame f = frame_with(row);
    w.update(f, &out);
    term.feed(out);
    const auto check = [&](const std::vector<std::pair<int, char32_t>>& cells) {
      for (const auto& [column, ch] : cells) {
        // An ambiguous character itself may be lost where the terminal gave it two columns and
        // the next cell was written over its right half; everything else is where it belongs.
        if (ambiguous_wide && east_asian_width::ambiguous(ch)) continue;
        EXPECT_EQ(term.at(column, 1), ch) << "column " << column;
      }
    };
    check(row);
    if (!ambiguous_wide) {
      for (int c = 25; c < 80; ++c) EXPECT_EQ(term.at(c, 1), U' ') << c;
    }

    // Changing only the cell after an ambiguous one, or only an ambiguous one, keeps the rest.
    auto changed = row;
    changed[4].second = U'b';   // column 5, after "▀▀▀"
    changed[2].second = U'▄';   // column 3
    changed[17].second = U'g';  // column 23, after "×"
    f = frame_with(changed);
    out.clear();
    w.update(f, &out);
    term.feed(out);
    check(changed);
  }
}

TEST(TerminalWriter, ColoursChangeByTheShortestSequence) {
  TermFrame f;
  for (TermCell& c : f.cells) c = TermCell{U' ', 0x0000FF, 0x0000FF, 0};
  f.cells[0] = TermCell{U'a', 0xFFFFFF, 0x0000FF, 0};
  f.cells[1] = TermCell{U'b', 0xFFFF00, 0x0000FF, 0};
  f.cells[2] = TermCell{U' ', 0xFF0000, 0xFF0000, 0};
  f.cells[3] = TermCell{U'c', 0xFFFF00, 0xFF0000, kCellUnderline};
  f.cells[4] = TermCell{U'd', 0xFFFF00, 0xFF0000, 0};
  TerminalWriter w;
  std::string out;
  w.update(f, &out);
  const std::size_t a = out.find('a');
  ASSERT_NE(a, std::string::npos) << out;
  EXPECT_EQ(out.substr(a, out.find('d') + 1 - a),
            "a\x1b[38;2;255;255;0mb\x1b[48;2;255;0;0m \x1b[4mc\x1b[24md")
      << "only the part that changed, and a blank keeps the text colour";
}

namespace {

// A screen laid out as the demo's main screen, in its colours: a grey background, the menu
// panel with the selection bar on row 4, a schedule panel on the right, function-key boxes,
// black shadows under the panels.
constexpr uint32_t kScreen = 0x667777, kMenu = 0x227777, kRight = 0x116677, kKeys = 0x114466;
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0xFFFF00, kBlack = 0x000000;

TermFrame demo_like_frame() {
  TermFrame f;
  for (TermCell& c : f.cells) c = TermCell{U' ', kScreen, kScreen, 0};
  const auto fill = [&](int c1, int r1, int c2, int r2, uint32_t bg) {
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c) f.cells[TextVram::index(c, r)] = TermCell{U' ', bg, bg, 0};
  };
  const auto text = [&](int c, int r, const char* s, uint32_t fg, uint32_t bg, uint8_t flags = 0) {
    for (; *s; ++s, ++c) f.cells[TextVram::index(c, r)] = TermCell{char32_t(*s), fg, bg, flags};
  };
  fill(12, 2, 41, 21, kMenu);
  fill(45, 2, 76, 10, kRight);
  fill(4, 23, 10, 23, kKeys);
  text(14, 3, "1 Files", kWhite, kMenu);
  fill(13, 4, 40, 4, kWhite);
  text(14, 4, "2 Disk", kMenu, kWhite, kCellGraphicsFg);  // the bar: reverse text
  text(47, 3, "10:00 Meeting", kWhite, kRight);
  text(47, 4, "14:00 Review", kYellow, kRight);
  text(6, 23, "ls", kWhite, kKeys);
  for (int c = 13; c <= 42; ++c)
    f.cells[TextVram::index(c, 22)] = TermCell{U'▀', kBlack, kScreen, kCellGraphicsFg};
  for (int c = 5; c <= 11; ++c)
    f.cells[TextVram::index(c, 24)] = TermCell{U'▀', kBlack, kScreen, kCellGraphicsFg};
  return f;
}

}  // namespace

TEST(TerminalWriter, FewColoursKeepPanelsFramesShadowsAndTheBarApart) {
  const TermFrame f = demo_like_frame();
  for (ColourMode mode : {ColourMode::ansi16, ColourMode::ansi8}) {
    SCOPED_TRACE(mode == ColourMode::ansi16 ? "16 colours" : "8 colours");
    TerminalWriter w(mode);
    std::string out;
    w.update(f, &out);
    TerminalModel term(80, 25, false);
    term.feed(out);
    const std::string screen = term.pen_at(1, 1).bg, menu = term.pen_at(20, 10).bg,
                      right = term.pen_at(60, 8).bg, keys = term.pen_at(4, 23).bg,
                      bar = term.pen_at(30, 4).bg, shadow = term.pen_at(20, 22).fg;
    // The bar lies on the menu panel: it may share the light grey of the screen around the
    // panels, which it never meets.
    EXPECT_NE(bar, menu);
    EXPECT_NE(bar, shadow);
    const std::vector<std::string> apart = {screen, menu, right, shadow};
    for (std::size_t i = 0; i < apart.size(); ++i)
      for (std::size_t j = i + 1; j < apart.size(); ++j) {
        // In 8 colours the two teal panels, which never meet, may share the one colour on which
        // their white text reads.
        if (mode == ColourMode::ansi8 && i == 1 && j == 2) continue;
        EXPECT_NE(apart[i], apart[j]) << i << " " << j << ": " << apart[i];
      }
    EXPECT_NE(keys, screen);
    EXPECT_NE(keys, shadow);
    // No text in the colour it stands on.
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) {
        const TermCell& c = f.cells[TextVram::index(col, row)];
        if (c.ch == U' ' || c.ch == U'▀') continue;
        const auto& pen = term.pen_at(col, row);
        EXPECT_NE(std::stoi(pen.fg) % 8, std::stoi(pen.bg))
            << "not even bright on its own hue, " << col << "," << row;
      }
    // The share-out stays: an unchanged screen writes nothing, a changed cell little.
    out.clear();
    w.update(f, &out);
    EXPECT_EQ(out, "");
    TermFrame g = f;
    g.cells[TextVram::index(20, 3)].ch = U'Z';
    w.update(g, &out);
    EXPECT_LT(out.size(), 30u) << out;
  }
}

// The contrast of a text cell's pen as the 16 colours of the VGA text mode show it.
double pen_contrast(const TerminalModel::Pen& pen) {
  static constexpr uint32_t kVga[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                        0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                        0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
  return contrast(kVga[std::stoi(pen.fg)], kVga[std::stoi(pen.bg)]);
}

TEST(TerminalWriter, FewColoursKeepTextReadableOnItsBackground) {
  // The demo's colours: the menu's title (cyan on the dark teal panel), the selection bar (a
  // reverse text: the panel's colour on white), white and red text on the schedule panel.
  constexpr uint32_t kCyan = 0x00FFFF, kRed = 0xFF0000;
  struct Case {
    const char* what;
    int column, row;
  };
  const Case cases[] = {{"title", 14, 5},
                        {"bar", 14, 4},
                        {"white on menu", 14, 3},
                        {"white on schedule", 47, 3},
                        {"red on schedule", 47, 5}};
  TermFrame f = demo_like_frame();
  const auto text = [&](int c, int r, const char* s, uint32_t fg, uint32_t bg) {
    for (; *s; ++s, ++c) f.cells[TextVram::index(c, r)] = TermCell{char32_t(*s), fg, bg, 0};
  };
  text(14, 5, "Basic commands", kCyan, kMenu);
  text(47, 5, "Passport", kRed, kRight);
  for (ColourMode mode : {ColourMode::ansi16, ColourMode::ansi8}) {
    SCOPED_TRACE(mode == ColourMode::ansi16 ? "16 colours" : "8 colours");
    TerminalWriter w(mode);
    std::string out;
    w.update(f, &out);
    TerminalModel term(80, 25, false);
    term.feed(out);
    for (const Case& c : cases) {
      const auto& pen = term.pen_at(c.column, c.row);
      EXPECT_GE(pen_contrast(pen), 2.5) << c.what << ": " << pen.fg << " on " << pen.bg;
      EXPECT_NE(std::stoi(pen.fg) % 8, std::stoi(pen.bg)) << c.what;
    }
    // Still the nearest that reads: the bar's letters dark, the cyan title blue or cyan.
    EXPECT_LT(std::stoi(term.pen_at(14, 4).fg) % 8, 7);
    const int title = std::stoi(term.pen_at(14, 5).fg) % 8;
    EXPECT_TRUE(title == 4 || title == 6) << title;
  }
}

TEST(TerminalWriter, WithoutColoursLightBackgroundsAreReverseVideo) {
  TermFrame f = demo_like_frame();
  // A dialog's shadow on the menu panel: black on a dark colour.
  f.cells[TextVram::index(30, 15)] = TermCell{U'▐', kBlack, kMenu, kCellGraphicsFg};
  TerminalWriter w(ColourMode::monochrome);
  std::string out;
  w.update(f, &out);
  TerminalModel term(80, 25, false);
  term.feed(out);
  EXPECT_EQ(out.find("38;"), std::string::npos);
  EXPECT_EQ(out.find("48;"), std::string::npos);
  for (int col = 13; col <= 40; ++col) EXPECT_TRUE(term.pen_at(col, 4).reverse) << "the bar, column " << col;
  EXPECT_FALSE(term.pen_at(14, 3).reverse) << "text on the panel";
  EXPECT_FALSE(term.pen_at(20, 10).reverse) << "the panel";
  EXPECT_TRUE(term.pen_at(1, 1).reverse) << "the light grey screen";
  EXPECT_EQ(term.at(20, 22), U'▀') << "the shadow under the panel";
  EXPECT_EQ(term.at(14, 4), U'2');
  EXPECT_EQ(term.at(30, 15), U'▐') << "an edge between two dark colours is kept";
  EXPECT_TRUE(term.pen_at(30, 15).reverse) << "its lighter side light";
}

TEST(TerminalWriter, ALargerTerminalShowsTheScreenCentredOnItsBackground) {
  TermFrame f = demo_like_frame();
  TerminalWriter w(ColourMode::palette256);
  w.set_terminal_size(120, 40);
  EXPECT_EQ(w.column_offset(), 20);
  EXPECT_EQ(w.row_offset(), 7);
  std::string out;
  w.update(f, &out);
  TerminalModel term(120, 40, false);
  term.feed(out);
  EXPECT_EQ(term.at(20 + 14, 7 + 3), U'1');
  EXPECT_EQ(term.at(20 + 47, 7 + 4), U'1');
  const std::string screen = term.pen_at(21, 8).bg;
  for (const auto& [col, row] : {std::pair{1, 1}, {120, 40}, {10, 20}, {110, 5}})
    EXPECT_EQ(term.pen_at(col, row).bg, screen) << "margin at " << col << "," << row;
  out.clear();
  w.update(f, &out);
  EXPECT_EQ(out, "") << "the margin is painted once";
  f.cells[TextVram::index(1, 1)].ch = U'q';
  w.update(f, &out);
  EXPECT_NE(out.find("\x1b[8;21H"), std::string::npos) << out;
}

// A composition that keeps the rows nothing touched, and an update that looks only at the rows
// composed anew, give the cells and the bytes of a composition made from nothing, step by step.
TEST(TerminalFrame, ComposingOnlyTheChangedRowsGivesTheWholeCompositionsResult) {
  struct Step {
    const char* what;
    void (*change)(Machine&);
  };
  const Step steps[] = {
      {"text through the VRAM's setter", [](Machine& m) { m.text.set(TextVram::index(10, 3), 'Q', 0xC1); }},
      {"text written into the VRAM directly",
       [](Machine& m) {
         m.text.code[TextVram::index(70, 20)] = 'R';
         m.text.attr[TextVram::index(70, 20)] = 0x45;
       }},
      {"a full-width pair at the end of a row",
       [](Machine& m) {
         m.text.set(TextVram::index(79, 5), 0x2204, 0xE1);
         m.text.set(TextVram::index(80, 5), 0xA204, 0xE1);
       }},
      {"graphics under blank cells",
       [](Machine& m) {
         for (int y = 160; y < 190; ++y)
           for (int x = 300; x < 305; ++x) m.graphics.set(x, y, 2);
       }},
      {"graphics under text", [](Machine& m) { m.graphics.set(75, 40, 7); }},
      {"a palette change",
       [](Machine& m) {
         m.graphics.palette[1] = Rgb4{3, 4, 5};
       }},
      {"graphics off", [](Machine& m) { m.graphics.shown = false; }},
      {"graphics on again", [](Machine& m) { m.graphics.shown = true; }},
      {"nothing", [](Machine&) {}},
  };
  for (ColourMode mode : {ColourMode::truecolor, ColourMode::ansi16, ColourMode::monochrome}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // The same screen on two machines: one composed into a frame that is kept, the other each
    // time into a new frame.
    auto m = std::make_unique<Machine>(), other = std::make_unique<Machine>();
    for (Machine* each : {m.get(), other.get()}) {
      blue_panel(*each);
      each->console.cursor_visible = false;
      each->text.set(TextVram::index(1, 1), 'A', 0xC1);
    }
    TermFrame kept;
    TerminalWriter by_rows(mode), whole(mode);
    std::string out_by_rows, out_whole;
    compose_terminal_frame(*m, &kept);
    by_rows.update(kept, &out_by_rows);
    {
      TermFrame fresh;
      compose_terminal_frame(*other, &fresh);
      whole.update(fresh, &out_whole);
    }
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.change(*m);
      step.change(*other);
      compose_terminal_frame(*m, &kept);
      TermFrame fresh;
      compose_terminal_frame(*other, &fresh);
      EXPECT_EQ(kept.cells, fresh.cells);
      out_by_rows.clear(), out_whole.clear();
      by_rows.update(kept, &out_by_rows);
      whole.update(fresh, &out_whole);
      EXPECT_EQ(out_by_rows, out_whole);
    }
  }
}
