#pragma once
// Screen dumps of the machine: the text screen as UTF-8, the text VRAM as hex cells, the pixel
// picture as PNG. Used by the headless driver ({DUMP name}, final dumps) and the --dump-* options.
#include <string>

#include "platform/text_vram.h"

struct Machine;

// 25 lines of 80 cells as UTF-8, each ended by "\n": a full-width character counts two cells,
// a half-width glyph stored as a double-byte code shows in its one cell, a half of a full-width
// character whose other half is missing shows as a blank.
std::string text_dump(const TextVram& text);

// 25 lines of 80 entries "CCCC:AA" (cell code and attribute byte in hex, one blank between).
std::string cells_dump(const TextVram& text);

struct DumpPaths {
  std::string text, cells, png;  // empty = not wanted
  bool empty() const { return text.empty() && cells.empty() && png.empty(); }
};

// Writes the wanted dumps; false (and a message on stderr) when one could not be written.
bool write_dumps(const Machine& machine, const DumpPaths& paths);

// The three dumps of {DUMP name} in dir.
DumpPaths named_dumps(const std::string& dir, const std::string& name);
