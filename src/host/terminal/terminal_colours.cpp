#include "host/terminal/terminal_colours.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/terminal/decimal.h"

namespace {

// The standard colours of the 16-colour terminals, as the VGA text mode shows them.
constexpr uint32_t kAnsiRgb[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                   0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                   0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
// What sharing a terminal colour with a colour it does not meet costs, in units of distance:
// about the distance of one VGA step in green, so a colour takes a free number nearly as near.
constexpr int64_t kSharedCost = 30000;
// What each cell border between two colours on one terminal colour costs: a long border
// never, a corner where a bar touches the background it does not lie on rather than a far
// colour.
constexpr int64_t kBorderCost = 50000;

// The least contrast (ratio of relative luminances, 1 to 21) text keeps with what it stands on:
// white on cyan passes, green on cyan and cyan on grey do not.
constexpr double kMinContrast = 2.5;

double relative_luminance(uint32_t rgb) {
  const auto channel = [](unsigned v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
         0.0722 * channel(rgb & 0xFF);
}

int64_t distance(uint32_t a, uint32_t b) {
  const int dr = static_cast<int>(a >> 16) - static_cast<int>(b >> 16);
  const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
  const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
  return int64_t{2} * dr * dr + int64_t{4} * dg * dg + int64_t{3} * db * db;
}

int cube_level(uint8_t v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; }

int find(const std::vector<std::pair<uint32_t, int>>& map, uint32_t rgb) {
  for (const auto& [colour, number] : map)
    if (colour == rgb) return number;
  return -1;
}

bool contains(const char* s, const char* part) { return s && std::strstr(s, part); }

}  // namespace

ColourMode colour_mode_for(const char* term, const char* colorterm, const char* no_color) {
  if (no_color && *no_color) return ColourMode::monochrome;
  if (contains(colorterm, "truecolor") || contains(colorterm, "24bit")) return ColourMode::truecolor;
  if (contains(term, "256color") || contains(term, "direct")) {
    return contains(term, "direct") ? ColourMode::truecolor : ColourMode::palette256;
  }
  if (!term || !*term) return ColourMode::palette256;
  if (std::strcmp(term, "linux") == 0 || contains(term, "-16color") || std::strncmp(term, "cons25", 6) == 0)
    return ColourMode::ansi16;
  if (std::strcmp(term, "screen") == 0 || std::strcmp(term, "tmux") == 0 || std::strcmp(term, "ansi") == 0 ||
      std::strncmp(term, "vt", 2) == 0 || contains(term, "-8color") || std::strcmp(term, "dumb") == 0)
    return ColourMode::ansi8;
  return ColourMode::palette256;
}

bool ColourShare::serves(const Use& use) const {
  for (uint32_t c : use.backgrounds)
    if (find(background_, c) < 0) return false;
  for (const auto& m : use.meeting)
    if (!std::binary_search(meeting_.begin(), meeting_.end(), m)) return false;
  for (const auto& o : use.on)
    if (!std::binary_search(on_.begin(), on_.end(), o)) return false;
  return true;
}

bool ColourShare::plan(const Use& use, int text_colours) {
  if (!background_.empty() && serves(use)) return false;
  background_.clear();
  text_.clear();
  meeting_ = use.meeting;
  meeting_.erase(std::unique(meeting_.begin(), meeting_.end()), meeting_.end());
  on_ = use.on;
  // Backgrounds first, those nearest to a terminal colour first (they lose most by missing it),
  // on a tie the largest: each takes the terminal colour nearest to it, unless a colour it meets
  // has that one already, preferring one that no colour has taken.
  std::vector<std::pair<int64_t, std::size_t>> order;
  for (std::size_t k = 0; k < use.backgrounds.size(); ++k) {
    int64_t nearest = -1;
    for (int n = 0; n < 8; ++n) {
      const int64_t d = distance(use.backgrounds[k], kAnsiRgb[n]);
      if (nearest < 0 || d < nearest) nearest = d;
    }
    order.emplace_back(nearest, k);
  }
  std::sort(order.begin(), order.end());
  for (const auto& [nearest, k] : order) {
    const uint32_t c = use.backgrounds[k];
    int best = 0;
    int64_t best_cost = -1;
    for (int n = 0; n < 8; ++n) {
      int64_t cost = distance(c, kAnsiRgb[n]);
      for (const auto& [other, number] : background_) {
        if (number != n) continue;
        const auto pair = c < other ? std::pair{c, other} : std::pair{other, c};
        const auto [first, last] = std::equal_range(use.meeting.begin(), use.meeting.end(), pair);
        cost += first == last ? kSharedCost : kBorderCost * (last - first);
      }
      if (best_cost < 0 || cost < best_cost) best = n, best_cost = cost;
    }
    background_.emplace_back(c, best);
  }
  // Text on each background: the nearest colour that differs from the background, also in its
  // bright form (bright cyan on cyan cannot be read), and keeps enough contrast with it; where
  // none does, black or (bright) white, whichever stands out more.
  for (const auto& [c, b] : on_) {
    const int under = find(background_, b);
    const auto contrast_on = [&](int n) { return under < 0 ? 21.0 : contrast(kAnsiRgb[n], kAnsiRgb[under]); };
    int best = -1;
    int64_t best_cost = -1;
    for (int n = 0; n < text_colours; ++n) {
      if ((n & 7) == under || contrast_on(n) < kMinContrast) continue;
      const int64_t cost = distance(c, kAnsiRgb[n]);
      if (best_cost < 0 || cost < best_cost) best = n, best_cost = cost;
    }
    if (best < 0) {
      for (int n : {0, 7, 15})
        if (n < text_colours && n != under && (best < 0 || contrast_on(n) > contrast_on(best))) best = n;
    }
    text_.push_back(best);
  }
  return true;
}

int ColourShare::background(uint32_t rgb) const { return std::max(find(background_, rgb), 0); }
int ColourShare::text(uint32_t rgb, uint32_t background_rgb) const {
  const auto it = std::lower_bound(on_.begin(), on_.end(), std::pair{rgb, background_rgb});
  if (it == on_.end() || *it != std::pair{rgb, background_rgb}) return 0;
  return text_[static_cast<std::size_t>(it - on_.begin())];
}

ColourCode direct_colour(ColourMode mode, uint32_t rgb) {
  if (mode == ColourMode::truecolor) return static_cast<ColourCode>(rgb & 0xFFFFFF);
  // The nearer of the 256-colour cube and its grey ramp.
  const uint8_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  const int cr = cube_level(r), cg = cube_level(g), cb = cube_level(b);
  static constexpr int kLevel[6] = {0, 95, 135, 175, 215, 255};
  const int cube_dist = (kLevel[cr] - r) * (kLevel[cr] - r) + (kLevel[cg] - g) * (kLevel[cg] - g) +
                        (kLevel[cb] - b) * (kLevel[cb] - b);
  const int avg = (r + g + b) / 3;
  const int grey = avg > 238 ? 23 : avg < 8 ? 0 : (avg - 8) / 10;
  const int gv = 8 + grey * 10;
  const int grey_dist = (gv - r) * (gv - r) + (gv - g) * (gv - g) + (gv - b) * (gv - b);
  return grey_dist < cube_dist ? 232 + grey : 16 + 36 * cr + 6 * cg + cb;
}

char* put_colour_parameter(ColourMode mode, bool background, ColourCode code, char* at) {
  const auto put = [&at](const char* text) {
    while (*text) *at++ = *text++;
  };
  switch (mode) {
    case ColourMode::truecolor:
      put(background ? "48;2;" : "38;2;");
      at = put_decimal(at, static_cast<unsigned>(code >> 16) & 0xFF);
      *at++ = ';';
      at = put_decimal(at, static_cast<unsigned>(code >> 8) & 0xFF);
      *at++ = ';';
      return put_decimal(at, static_cast<unsigned>(code) & 0xFF);
    case ColourMode::palette256:
      put(background ? "48;5;" : "38;5;");
      return put_decimal(at, static_cast<unsigned>(code));
    case ColourMode::ansi16:
    case ColourMode::ansi8:
      return put_decimal(
          at, static_cast<unsigned>(background ? 40 + (code & 7) : (code >= 8 ? 90 : 30) + (code & 7)));
    case ColourMode::monochrome:
      break;
  }
  return at;
}

int luma(uint32_t rgb) {
  const int r = static_cast<int>(rgb >> 16), g = static_cast<int>((rgb >> 8) & 0xFF),
            b = static_cast<int>(rgb & 0xFF);
  return 3 * r + 6 * g + b;
}

double contrast(uint32_t a, uint32_t b) {
  const double la = relative_luminance(a), lb = relative_luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool is_light(uint32_t rgb) {
  // Above about 40%: the grey of a screen's background is light, its panels dark.
  return luma(rgb) > 1000;
}
