#pragma once
// The 640 x 400 graphics planes, one 4-bit palette index per pixel, the 16-entry palette
// (each component 0-15) and the display state. Plain data; drawing lives in screen/graphics.
#include <algorithm>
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
  bool shown = false;  // graphics display on
  bool sixteen_colours = false;
  int draw_page = 0;
  int display_page = 0;
  uint64_t generation = 0;  // bumped on every change
  // The rectangles of pixels changed since the terminal frontend last took them (inclusive), so
  // that it looks again only at the cells those pixels lie in. A few separate rectangles keep the
  // clock panel and the pointer in the far corner from merging into most of the screen.
  struct Rect {
    int x1, y1, x2, y2;
  };
  static constexpr int kDirtyRects = 8;
  std::array<Rect, kDirtyRects> dirty{{{0, 0, kGraphicsWidth - 1, kGraphicsHeight - 1}}};
  int dirty_count = 1;

  void mark_dirty(int x1, int y1, int x2, int y2) {
    for (int i = 0; i < dirty_count; ++i) {
      Rect& r = dirty[i];
      // Joins a rectangle it touches or lies next to (a line drawn pixel by pixel stays one).
      if (x1 <= r.x2 + 8 && x2 >= r.x1 - 8 && y1 <= r.y2 + 16 && y2 >= r.y1 - 16) {
        r = {std::min(r.x1, x1), std::min(r.y1, y1), std::max(r.x2, x2), std::max(r.y2, y2)};
        return;
      }
    }
    if (dirty_count < kDirtyRects) {
      dirty[dirty_count++] = {x1, y1, x2, y2};
      return;
    }
    Rect& r = dirty[kDirtyRects - 1];
    r = {std::min(r.x1, x1), std::min(r.y1, y1), std::max(r.x2, x2), std::max(r.y2, y2)};
  }
  void mark_all_dirty() {
    dirty[0] = {0, 0, kGraphicsWidth - 1, kGraphicsHeight - 1};
    dirty_count = 1;
  }
  void clear_dirty() { dirty_count = 0; }

  uint8_t at(int x, int y) const { return pixel[y * kGraphicsWidth + x]; }
  void set(int x, int y, uint8_t c) {
    pixel[y * kGraphicsWidth + x] = c & 15;
    ++generation;
    mark_dirty(x, y, x, y);
  }
};
