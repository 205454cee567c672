#pragma once
// Pictures in the terminal: where the graphics hold detail that no character shows (the clock
// face and its hands: the cells the mosaic can only draw as dots), a terminal that shows images
// gets the exact pixels of those cells as a picture over them, through the kitty graphics
// protocol or as sixels. Found from the cell looks alone: a box of graphics cells, no text in
// it, around the dotted cells; it goes when the dots go (a window opened over it).
#include <cstdint>
#include <optional>
#include <string>

#include "host/terminal/screen_writer.h"

struct GraphicsPlanes;

enum class PictureProtocol : uint8_t { none, kitty, sixel };

// The protocol that the environment names: kitty's for a kitty terminal (KITTY_WINDOW_ID,
// TERM=xterm-kitty) and for WezTerm and Ghostty (TERM_PROGRAM); none otherwise (sixel is known
// only from the terminal's answer to the device attributes question).
PictureProtocol picture_protocol_from_environment(const char* term, const char* term_program,
                                                  const char* kitty_window_id);

// The box (1-based columns and rows, inclusive) of the largest group of dotted cells, grown to
// the graphics cells on the same background around it; none when there is no such group of at
// least two cells. The last frame's box is kept while it still holds.
std::optional<CellBox> picture_box(const TermFrame& frame, const TextVram& text,
                                   const std::optional<CellBox>& last = std::nullopt);

// The box less the cell columns and rows at its edges that hold a frame line of the face (a
// line of another colour right through the box).
CellBox without_frame(const GraphicsPlanes& g, CellBox box);

// A number that changes when the pixels of the box change.
uint64_t picture_hash(const GraphicsPlanes& g, const CellBox& box);

// The kitty graphics commands that put the box's pixels over its cells (the picture scaled by
// the terminal to the cells), replacing the picture shown before under the same number. The
// cursor is left at the box's first cell.
std::string kitty_picture(const GraphicsPlanes& g, const CellBox& box, int column_offset, int row_offset);
// The command that takes the kitty picture away.
std::string kitty_picture_removal();

// The sixels of the box's pixels scaled to cells of cell_width x cell_height pixels, drawn from
// the box's first cell (the cursor's place afterwards is the terminal's business).
std::string sixel_picture(const GraphicsPlanes& g, const CellBox& box, int cell_width, int cell_height,
                          int column_offset, int row_offset);

// Where no picture can be shown: the box's cells as Braille dots at their finest (a dot for
// every block of 4 x 4 pixels with anything on the face), so that the hands read as lines to
// the nearest mark, and a hand that has the colour of the marks around it (the second hand)
// in a colour of its own. The hands are the largest group of touching pixels (they meet at the
// centre); the marks lie apart.
void dot_picture_cells(const GraphicsPlanes& g, const CellBox& box, TermFrame* frame);
