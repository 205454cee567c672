#pragma once
// The 640 x 400 graphics planes, one 4-bit palette index per pixel, the 16-entry palette
// (each component 0-15) and the display state. Plain data; drawing lives in screen/graphics.
#include <array>
#include <cstdint>

constexpr int kGraphicsWidth = 640;
constexpr int kGraphicsHeight = 400;

struct Rgb4 {
  uint8_t r = 0, g = 0, b = 0;  // 0-15 each
  bool operator==(const Rgb4&) const = default;
};

using Palette = std::array<Rgb4, 16>;

// The palette used while the screen is set up and torn down.
Palette default_palette();

struct GraphicsPlanes {
  std::array<uint8_t, kGraphicsWidth * kGraphicsHeight> pixel{};  // palette index per pixel
  Palette palette = default_palette();
  bool shown = false;          // graphics display on
  bool sixteen_colours = false;
  int draw_page = 0;
  int display_page = 0;
  uint64_t generation = 0;     // bumped on every change

  uint8_t at(int x, int y) const { return pixel[y * kGraphicsWidth + x]; }
  void set(int x, int y, uint8_t c) {
    pixel[y * kGraphicsWidth + x] = c & 15;
    ++generation;
  }
};
