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
  ansi16,  // 16 text colours (90-97 bright), 8 backgrounds: the Linux console
  ansi8,
  monochrome,
};

// The colour mode that the environment announces: NO_COLOR set (not empty) is monochrome,
// COLORTERM truecolor/24bit truecolor, then TERM: *256color* 256 colours, linux and *-16color 16,
// screen, vt*, ansi, *-8color and the like 8; any other terminal 256 colours.
ColourMode colour_mode_for(const char* term, const char* colorterm, const char* no_color);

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
    // Two background colours that meet, once for each cell border between them (sorted).
    std::vector<std::pair<uint32_t, uint32_t>> meeting;
    std::vector<std::pair<uint32_t, uint32_t>> on;  // a text colour on a background colour
  };

  // Keeps the share-out while it still serves the frame (it was made for every colour and
  // every meeting the frame has), so that an idle screen keeps its colours; else shares out
  // afresh. True when it changed.
  bool plan(const Use& use, int text_colours);
  // The numbers given to a background (0-7) and to a text colour on a background colour (0-15);
  // 0 for an unknown colour.
  int background(uint32_t rgb) const;
  int text(uint32_t rgb, uint32_t background_rgb) const;

 private:
  bool serves(const Use& use) const;
  std::vector<std::pair<uint32_t, int>> background_;
  std::vector<int> text_;                                    // for each of on_
  std::vector<std::pair<uint32_t, uint32_t>> meeting_, on_;  // what the share-out was made for
};

// The terminal colour code of rgb as foreground or background in the mode (not for the 16/8
// colour modes, which go through a ColourShare, nor monochrome).
ColourCode direct_colour(ColourMode mode, uint32_t rgb);

// Writes the SGR parameter of a colour code at `at` ("38;2;r;g;b", "48;5;n", "31", "97", "44"...;
// at most 16 characters); returns the end of what it wrote.
char* put_colour_parameter(ColourMode mode, bool background, ColourCode code, char* at);

// True for colours a monochrome terminal shows light (reverse video for backgrounds).
bool is_light(uint32_t rgb);
// How far two colours stand apart in brightness: the ratio of their relative luminances (each
// plus 0.05), 1 for one brightness to 21 for black and white.
double contrast(uint32_t a, uint32_t b);
// The brightness of a colour, 0 (black) to 2550 (white).
int luma(uint32_t rgb);
