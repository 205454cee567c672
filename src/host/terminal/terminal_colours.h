#pragma once
// The colours a terminal is given for the screen's RGB colours. Truecolor and 256-colour
// terminals get the nearest colour of their own. Terminals of 16 or 8 colours (the Linux
// console and the like) have too few for nearest-colour alone: the panels, frames, shadows and
// the selection bar would merge, so the colours of the screen are shared out over the terminal's
// few, each colour to the nearest one that no colour it meets on the screen has taken, and that
// no other colour has taken where one is left; text takes the nearest colour that keeps enough
// contrast with what it stands on. Without colours (NO_COLOR) only dark and light
// are told apart, light backgrounds by reverse video.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class ColourMode : uint8_t {
  truecolor,
  palette256,
  ansi16,  // 16 text colours (90-97 bright), 8 backgrounds (16 where the terminal has 100-107)
  ansi8,
  monochrome,
};

// The colour mode that the environment announces: NO_COLOR set (not empty) is monochrome,
// COLORTERM truecolor/24bit truecolor, then TERM: *256color* 256 colours, linux and *-16color 16,
// screen, vt*, ansi, *-8color and the like 8; any other terminal 256 colours.
ColourMode colour_mode_for(const char* term, const char* colorterm, const char* no_color);

// The RGB values a terminal shows for its 16 numbered colours.
using TerminalPalette = std::array<uint32_t, 16>;
// The palettes of the terminals as they come: xterm's, the one of VTE terminals (the Tango
// colours), the Linux console's (the VGA text mode's).
extern const TerminalPalette kXtermPalette, kVtePalette, kVgaPalette;
// The palette a terminal most likely has when it does not say: the Linux console for TERM=linux,
// a VTE terminal where VTE_VERSION is set, else xterm's.
const TerminalPalette& known_palette(const char* term, const char* vte_version);

// The least contrast (ratio of relative luminances, 1 to 21) any text keeps with what it stands
// on in the terminal.
constexpr double kMinTextContrast = 3.0;

// A text colour raised (towards white or black, whichever is the smaller change) until it
// stands kMinTextContrast from the background; itself where it does already.
uint32_t readable_text(uint32_t text, uint32_t background);

// A colour as the terminal gets it: an RGB value (truecolor) or a palette number.
using ColourCode = int32_t;
constexpr ColourCode kNoColour = -1;

// The share-out for terminals of 16 and 8 colours, made from the colours a frame uses and the
// pairs that meet on it (neighbouring cells' backgrounds, the two colours of a mosaic cell, text
// and the background under it).
class ColourShare {
 public:
  struct Use {
    std::vector<uint32_t> backgrounds;  // colours shown as backgrounds or graphics, largest area first
    std::vector<int> cells;             // the cells of each of them
    // Two background colours that meet, once for each cell border between them (sorted).
    std::vector<std::pair<uint32_t, uint32_t>> meeting;
    std::vector<std::pair<uint32_t, uint32_t>> on;  // a text colour on a background colour
  };

  // Keeps the share-out while it still serves the frame (it was made for every colour and
  // every meeting the frame has), so that an idle screen keeps its colours; else shares out
  // afresh. True when it changed.
  bool plan(const Use& use, int text_colours, int background_colours = 8);
  // The terminal's palette: the share-out is made against it (a new one forgets the old share-out).
  void set_palette(const TerminalPalette& palette);
  const TerminalPalette& palette() const { return palette_; }
  // The numbers given to a background (0-7, or 0-15 with bright backgrounds) and to a text
  // colour on a background colour (0-15);
  // 0 for an unknown colour.
  int background(uint32_t rgb) const;
  int text(uint32_t rgb, uint32_t background_rgb) const;

 private:
  bool serves(const Use& use) const;
  int64_t text_cost(uint32_t text, int under) const;
  TerminalPalette palette_ = kVgaPalette;
  int text_colours_ = 16, background_colours_ = 8;
  std::vector<std::pair<uint32_t, int>> background_;
  std::vector<int> text_;                                    // for each of on_
  std::vector<std::pair<uint32_t, uint32_t>> meeting_, on_;  // what the share-out was made for
};

// The terminal colour code of rgb as foreground or background in the mode (not for the 16/8
// colour modes, which go through a ColourShare, nor monochrome).
ColourCode direct_colour(ColourMode mode, uint32_t rgb);
// The RGB value a terminal shows for a code of direct_colour.
uint32_t direct_rgb(ColourMode mode, ColourCode code);
// The code of a text colour on a background in truecolor or 256 colours: the colour itself,
// raised where the background would hide it.
ColourCode direct_text_colour(ColourMode mode, uint32_t text, uint32_t background);

// Writes the SGR parameter of a colour code at `at` ("38;2;r;g;b", "48;5;n", "31", "97", "44",
// "104" for a bright background...;
// at most 16 characters); returns the end of what it wrote.
char* put_colour_parameter(ColourMode mode, bool background, ColourCode code, char* at);

// True for colours a monochrome terminal shows light (reverse video for backgrounds).
bool is_light(uint32_t rgb);
// How far two colours stand apart in brightness: the ratio of their relative luminances (each
// plus 0.05), 1 for one brightness to 21 for black and white.
double contrast(uint32_t a, uint32_t b);
// The brightness of a colour, 0 (black) to 2550 (white).
int luma(uint32_t rgb);
