#include "host/terminal/terminal_colours.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/terminal/decimal.h"

namespace {

// What a text that cannot be read on its background costs, in units of distance: more than
// any colour's distance from another.
constexpr int64_t kUnreadableCost = 4000000;
// What sharing a terminal colour with a colour it does not meet costs, in units of distance:
// about the distance of one VGA step in green, so a colour takes a free number nearly as near.
constexpr int64_t kSharedCost = 30000;
// What each cell border between two colours on one terminal colour costs: a long border
// never, a corner where a bar touches the background it does not lie on rather than a far
// colour.
constexpr int64_t kBorderCost = 50000;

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

// How far apart two text colours look: their distance plus the distance of their hues (each
// colour brightened until its largest channel is full), so that a red text rather turns a
// lighter red or magenta than a dark yellow.
int64_t look_distance(uint32_t a, uint32_t b) {
  const auto hue = [](uint32_t c) {
    const uint32_t top = std::max({c >> 16, (c >> 8) & 0xFF, c & 0xFF});
    if (top == 0) return uint32_t{0};
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) out |= (((c >> shift) & 0xFF) * 255 / top) << shift;
    return out;
  };
  return distance(a, b) + distance(hue(a), hue(b));
}

bool greyish(uint32_t c) {
  const int r = static_cast<int>(c >> 16), g = static_cast<int>((c >> 8) & 0xFF), b = static_cast<int>(c & 0xFF);
  return std::max({r, g, b}) - std::min({r, g, b}) < 0x20;
}

// How far a background is from a terminal colour: a grey one (the screen's) stays a grey, never
// the nearest colourful one (the magenta of a palette whose greys lie far), and a colourful one
// (a teal panel) keeps a colour.
int64_t background_distance(uint32_t a, uint32_t b) {
  return distance(a, b) + (greyish(a) != greyish(b) ? 600000 : 0);
}

uint32_t mix(uint32_t from, uint32_t to, double t) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
    out |= static_cast<uint32_t>(std::lround(a + (b - a) * t)) << shift;
  }
  return out;
}

}  // namespace

const TerminalPalette kXtermPalette = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                       0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                       0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
const TerminalPalette kVtePalette = {0x2E3436, 0xCC0000, 0x4E9A06, 0xC4A000, 0x3465A4, 0x75507B,
                                     0x06989A, 0xD3D7CF, 0x555753, 0xEF2929, 0x8AE234, 0xFCE94F,
                                     0x729FCF, 0xAD7FA8, 0x34E2E2, 0xEEEEEC};
const TerminalPalette kVgaPalette = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                     0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                     0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

const TerminalPalette& known_palette(const char* term, const char* vte_version) {
  if (term && (std::strcmp(term, "linux") == 0 || std::strncmp(term, "cons25", 6) == 0)) return kVgaPalette;
  if (vte_version && *vte_version) return kVtePalette;
  return kXtermPalette;
}

uint32_t readable_text(uint32_t text, uint32_t background) {
  if (contrast(text, background) >= kMinTextContrast) return text;
  // The least step towards white and towards black that reads; the smaller one wins.
  const auto least = [&](uint32_t towards) {
    if (contrast(towards, background) < kMinTextContrast) return 2.0;
    double low = 0, high = 1;
    for (int i = 0; i < 20; ++i) {
      const double t = (low + high) / 2;
      (contrast(mix(text, towards, t), background) >= kMinTextContrast ? high : low) = t;
    }
    return high;
  };
  const double up = least(0xFFFFFF), down = least(0x000000);
  if (up > 1 && down > 1) return contrast(0xFFFFFF, background) > contrast(0, background) ? 0xFFFFFF : 0;
  return up <= down ? mix(text, 0xFFFFFF, up) : mix(text, 0x000000, down);
}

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

void ColourShare::set_palette(const TerminalPalette& palette) {
  if (palette == palette_) return;
  palette_ = palette;
  background_.clear();
}

// The cost of a text colour on terminal background under: its distance from the nearest
// terminal colour that reads there.
int64_t ColourShare::text_cost(uint32_t text, int under) const {
  int64_t best = kUnreadableCost;
  for (int n = 0; n < text_colours_; ++n) {
    if ((n & 7) == (under & 7) || contrast(palette_[n], palette_[under]) < kMinTextContrast) continue;
    best = std::min(best, look_distance(text, palette_[n]));
  }
  return best;
}

bool ColourShare::plan(const Use& use, int text_colours, int background_colours) {
  if (!background_.empty() && serves(use) && text_colours == text_colours_ &&
      background_colours == background_colours_)
    return false;
  text_colours_ = text_colours;
  background_colours_ = background_colours;
  background_.clear();
  text_.clear();
  meeting_ = use.meeting;
  meeting_.erase(std::unique(meeting_.begin(), meeting_.end()), meeting_.end());
  on_ = use.on;
  // The number of terminal colours that read on each background.
  int readable[16] = {};
  for (int under = 0; under < background_colours; ++under)
    for (int n = 0; n < text_colours; ++n)
      readable[under] += (n & 7) != (under & 7) && contrast(palette_[n], palette_[under]) >= kMinTextContrast;
  // Backgrounds first, those nearest to a terminal colour first (they lose most by missing it),
  // on a tie the largest: each takes the terminal colour nearest to it, unless a colour it meets
  // has that one already, preferring one that no colour has taken, and one on which the texts
  // that stand on it read and stay apart from each other.
  std::vector<std::pair<int64_t, std::size_t>> order;
  for (std::size_t k = 0; k < use.backgrounds.size(); ++k) {
    int64_t nearest = -1;
    for (int n = 0; n < background_colours; ++n) {
      const int64_t d = background_distance(use.backgrounds[k], palette_[n]);
      if (nearest < 0 || d < nearest) nearest = d;
    }
    order.emplace_back(nearest, k);
  }
  std::sort(order.begin(), order.end());
  for (const auto& [nearest, k] : order) {
    const uint32_t c = use.backgrounds[k];
    std::vector<uint32_t> texts;
    for (const auto& [t, b] : on_)
      if (b == c) texts.push_back(t);
    int best = 0;
    int64_t best_cost = -1;
    // A large area (a panel) holds its colour more than the few cells where it meets another.
    const int64_t cells = k < use.cells.size() ? use.cells[k] : 1;
    for (int n = 0; n < background_colours; ++n) {
      int64_t cost = background_distance(c, palette_[n]) * (1 + cells / 100);
      for (const auto& [other, number] : background_) {
        if (number != n) continue;
        const auto pair = c < other ? std::pair{c, other} : std::pair{other, c};
        const auto [first, last] = std::equal_range(use.meeting.begin(), use.meeting.end(), pair);
        cost += first == last ? kSharedCost : kBorderCost * (last - first);
      }
      // A text's change of colour weighs less than the panel's own: the panel is the larger.
      for (uint32_t t : texts) cost += text_cost(t, n) / 16;
      if (static_cast<int>(texts.size()) > readable[n])
        cost += kSharedCost * (static_cast<int64_t>(texts.size()) - readable[n]);
      if (best_cost < 0 || cost < best_cost) best = n, best_cost = cost;
    }
    background_.emplace_back(c, best);
  }
  // Text on each background: the nearest colour that differs from the background, also in its
  // bright form (bright cyan on cyan cannot be read), and keeps the least contrast with it; the
  // texts of one background take different colours while there are enough. Where none reads,
  // black or (bright) white, whichever stands out more.
  text_.assign(on_.size(), -1);
  std::vector<uint32_t> unders;
  for (const auto& [t, b] : on_)
    if (std::find(unders.begin(), unders.end(), b) == unders.end()) unders.push_back(b);
  for (uint32_t b : unders) {
    const int under = find(background_, b);
    const auto reads = [&](int n) {
      // Not even the other form of the background's own colour (yellow on brown, bright cyan on
      // cyan): the text must stand out as another colour.
      return under < 0 || ((n & 7) != (under & 7) && contrast(palette_[n], palette_[under]) >= kMinTextContrast);
    };
    std::vector<bool> taken(16, false);
    for (;;) {
      // The closest pair of a text still without a colour and a colour that reads and is free.
      std::size_t pick = on_.size();
      int pick_n = -1;
      int64_t pick_cost = -1;
      bool any_left = false;
      for (std::size_t i = 0; i < on_.size(); ++i) {
        if (on_[i].second != b || text_[i] >= 0) continue;
        any_left = true;
        for (int n = 0; n < text_colours; ++n) {
          if (taken[static_cast<std::size_t>(n)] || !reads(n)) continue;
          const int64_t cost = look_distance(on_[i].first, palette_[n]);
          if (pick_cost < 0 || cost < pick_cost) pick = i, pick_n = n, pick_cost = cost;
        }
      }
      if (!any_left) break;
      if (pick_n < 0) {
        // No free colour reads: the rest share the nearest that reads.
        for (std::size_t i = 0; i < on_.size(); ++i) {
          if (on_[i].second != b || text_[i] >= 0) continue;
          int64_t best_cost = -1;
          for (int n = 0; n < text_colours; ++n) {
            if (!reads(n)) continue;
            const int64_t cost = look_distance(on_[i].first, palette_[n]);
            if (best_cost < 0 || cost < best_cost) text_[i] = n, best_cost = cost;
          }
          if (text_[i] < 0) {
            const auto contrast_on = [&](int n) {
              return under < 0 ? 21.0 : contrast(palette_[n], palette_[under]);
            };
            int best = -1;
            for (int n : {0, 7, 15})
              if (n < text_colours && n != under && (best < 0 || contrast_on(n) > contrast_on(best))) best = n;
            text_[i] = best;
          }
        }
        break;
      }
      text_[pick] = pick_n;
      taken[static_cast<std::size_t>(pick_n)] = true;
    }
  }
  return true;
}

int ColourShare::background(uint32_t rgb) const { return std::max(find(background_, rgb), 0); }
int ColourShare::text(uint32_t rgb, uint32_t background_rgb) const {
  const auto it = std::lower_bound(on_.begin(), on_.end(), std::pair{rgb, background_rgb});
  if (it == on_.end() || *it != std::pair{rgb, background_rgb}) return 0;
  return text_[static_cast<std::size_t>(it - on_.begin())];
}

uint32_t direct_rgb(ColourMode mode, ColourCode code) {
  if (mode == ColourMode::truecolor) return static_cast<uint32_t>(code) & 0xFFFFFF;
  if (code >= 232) {
    const uint32_t v = 8 + 10 * static_cast<uint32_t>(code - 232);
    return v << 16 | v << 8 | v;
  }
  static constexpr uint32_t kLevel[6] = {0, 95, 135, 175, 215, 255};
  const int n = code - 16;
  return kLevel[n / 36] << 16 | kLevel[n / 6 % 6] << 8 | kLevel[n % 6];
}

ColourCode direct_text_colour(ColourMode mode, uint32_t text, uint32_t background) {
  const ColourCode under = direct_colour(mode, background);
  const uint32_t shown_under = direct_rgb(mode, under);
  // Raised against what the terminal shows beneath; in 256 colours raised again while the
  // nearest colour of the cube falls short.
  uint32_t want = readable_text(text, shown_under);
  ColourCode code = direct_colour(mode, want);
  for (int i = 0; i < 8 && contrast(direct_rgb(mode, code), shown_under) < kMinTextContrast; ++i) {
    want = mix(want, luma(want) >= luma(shown_under) ? 0xFFFFFF : 0x000000, 0.25);
    code = direct_colour(mode, want);
  }
  return code;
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
      return put_decimal(at, static_cast<unsigned>((background ? (code >= 8 ? 100 : 40) : (code >= 8 ? 90 : 30)) +
                                                   (code & 7)));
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
