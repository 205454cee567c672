#pragma once
// A screen of the real program, brought back into a machine from its dumps (name.cells and
// name.png of a headless run): the text VRAM as it was, the graphics planes as the picture shows
// them under the text (each text cell filled with the colour its glyph stands on), the palette
// made of the picture's colours. What the terminal frontend makes of it is then what it makes of
// that screen.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/pixel/compositor.h"
#include "platform/machine.h"
#include "support/files.h"
#include "support/png_picture.h"

inline std::unique_ptr<Machine> machine_from_dumps(const std::filesystem::path& base, std::string* error) {
  auto m = std::make_unique<Machine>();
  RgbPicture picture;
  if (!read_png(base.string() + ".png", &picture) || picture.width != kGraphicsWidth ||
      picture.height != kGraphicsHeight) {
    *error = "no picture " + base.string() + ".png";
    return nullptr;
  }
  const std::string cells = read_file(base.string() + ".cells");
  int index = 0;
  for (std::size_t at = 0; at + 7 <= cells.size() && index < kTextCells;) {
    unsigned code = 0, attr = 0;
    if (std::sscanf(cells.c_str() + at, "%4x:%2x", &code, &attr) != 2) {
      ++at;
      continue;
    }
    m->text.set(index++, static_cast<uint16_t>(code), static_cast<uint8_t>(attr));
    at += 7;
  }
  if (index != kTextCells) {
    *error = "cells dump " + base.string() + ".cells has " + std::to_string(index) + " cells";
    return nullptr;
  }
  std::map<uint32_t, int> colours;
  std::vector<uint32_t> rgb_of;
  const auto index_of = [&](uint32_t rgb) {
    auto [it, added] = colours.emplace(rgb, static_cast<int>(colours.size()));
    if (added) rgb_of.push_back(rgb);
    return it->second;
  };
  for (int i = 0; i < kTextCells; ++i) {
    const int x0 = i % kTextColumns * 8, y0 = i / kTextColumns * 16;
    const uint16_t code = m->text.code[i];
    const uint8_t a = m->text.attr[i];
    const bool text = (a & kAttrVisible) && ((code != 0x20 && code != 0 && code != 0x2121) || (a & kAttrReverse));
    uint32_t fill = 0;
    if (text) {
      // The pixels that are not in the text colour are the graphics under the glyph.
      const Rgb8 t = text_colour_rgb(attr_colour(a));
      const uint32_t text_rgb = uint32_t{t.r} << 16 | uint32_t{t.g} << 8 | t.b;
      std::map<uint32_t, int> count;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
          if (picture.at(x0 + x, y0 + y) != text_rgb) ++count[picture.at(x0 + x, y0 + y)];
      int best = -1;
      for (const auto& [rgb, n] : count)
        if (n > best) best = n, fill = rgb;
      // A cell all in the text colour (a reverse blank) stands on what its left neighbour does.
      if (best < 0 && x0 > 0) fill = rgb_of[m->graphics.pixel[static_cast<std::size_t>(y0) * kGraphicsWidth + x0 - 1]];
    }
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        const uint32_t rgb = text ? fill : picture.at(x0 + x, y0 + y);
        const int n = index_of(rgb);
        if (n >= 16) {
          *error = "more than 16 colours in the picture";
          return nullptr;
        }
        m->graphics.palette[n] = Rgb4{static_cast<uint8_t>((rgb >> 16) / 17), static_cast<uint8_t>(((rgb >> 8) & 0xFF) / 17),
                                      static_cast<uint8_t>((rgb & 0xFF) / 17)};
        m->graphics.pixel[static_cast<std::size_t>(y0 + y) * kGraphicsWidth + x0 + x] = static_cast<uint8_t>(n);
      }
  }
  m->graphics.shown = true;
  m->console.cursor_visible = false;
  return m;
}
