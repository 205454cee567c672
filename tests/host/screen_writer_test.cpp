#include "host/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include "platform/machine.h"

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
  EXPECT_EQ(f.cells[TextVram::index(3, 2)], (TermCell{U'⠤', 0xFFFFFF, 0x0000FF, kCellGraphicsFg}));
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
