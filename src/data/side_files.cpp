#include "data/side_files.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "platform/clock.h"

namespace {

constexpr const char kFepFile[] = "KV_FEP.DAT";
constexpr const char kMaximFile[] = "KV_MAXIM.DAT";

// Reads one piece of at most 79 bytes; the buffer is cleared first.
bool read_piece(DosFile& file, char (&buffer)[82], int limit = 80) {
  std::memset(buffer, 0, sizeof buffer);
  return file.read_line(buffer, limit);
}

std::size_t without_line_feed(const char* line) {
  std::size_t n = std::strlen(line);
  return n > 0 && line[n - 1] == '\n' ? n - 1 : n;
}

bool starts_with_nocase(const char* line, const char* prefix) {
  return strncasecmp(line, prefix, std::strlen(prefix)) == 0;
}

// "*** FEP_" followed by the mode number and no further digit, letter case ignored.
bool is_fep_header(const char* line, int mode) {
  if (!starts_with_nocase(line, "*** FEP_")) return false;
  char number[16];
  std::snprintf(number, sizeof number, "%d", mode);
  std::size_t n = std::strlen(number);
  const char* p = line + 8;
  return std::strncmp(p, number, n) == 0 && !std::isdigit(static_cast<unsigned char>(p[n]));
}

// A reader of the colour files with the formatted-input rules of "%2d" and literal
// separators: a failed conversion leaves its value alone and the byte that stopped it unread.
class ColourScanner {
 public:
  explicit ColourScanner(DosFile& file) : file_(file) {}

  // "%2d": skips white space, then an optional sign and digits, at most two bytes in all.
  bool read_number(int* out) {
    int c = next();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') c = next();
    int width = 2;
    bool negative = false;
    if (c == '-' || c == '+') {
      negative = c == '-';
      --width;
      c = next();
    }
    int digits = 0, value = 0;
    while (width > 0 && c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      ++digits;
      --width;
      c = width > 0 ? next() : -2;
    }
    if (c != -2) unread(c);
    if (digits == 0) return false;
    *out = negative ? -value : value;
    return true;
  }
  // A literal byte of the format: consumed when it matches.
  bool match(char literal) {
    int c = next();
    if (c == literal) return true;
    unread(c);
    return false;
  }
  // "\n" in a format: any run of white space, also none.
  void skip_space() {
    int c = next();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') c = next();
    unread(c);
  }

 private:
  int next() {
    if (pushed_ != -3) {
      int c = pushed_;
      pushed_ = -3;
      return c;
    }
    return file_.read_byte();
  }
  void unread(int c) { pushed_ = c; }
  DosFile& file_;
  int pushed_ = -3;
};

uint8_t palette_level(int value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 15 ? 15 : value); }

// 14 palette lines "%2d,%2d,%2d\n" for entries 1-14, then 15 element colours "%2d,". Like the
// formatted reads it mirrors, the block stops at the first read that fails.
void read_colour_block(ColourSettings& colours, DosFile& file) {
  ColourScanner in(file);
  for (int entry = 1; entry <= 14; ++entry) {
    Rgb4& rgb = colours.palette[entry];
    uint8_t* levels[] = {&rgb.r, &rgb.g, &rgb.b};
    for (int k = 0; k < 3; ++k) {
      int value = 0;
      // A level outside 0-15 cannot come from the colour tool; it is held at the nearest end
      // of the range so that the palette stays a palette.
      if (!in.read_number(&value)) return;
      *levels[k] = palette_level(value);
      if (k < 2 && !in.match(',')) return;
    }
    in.skip_space();
  }
  for (int role = 0; role < 15; ++role) {
    int value = 0;
    if (!in.read_number(&value)) return;
    colours.role[role] = static_cast<int16_t>(value);
    if (!in.match(',')) return;
  }
}
}  // namespace

int random_below(DataContext& ctx, int bound) {
  RandomState& r = ctx.side.random;
  if (!r.seeded) {
    r.state = static_cast<uint64_t>(clock_now_us(ctx.machine.clock)) ^ 0x9E3779B97F4A7C15ULL;
    if (r.state == 0) r.state = 1;
    r.seeded = true;
  }
  r.state ^= r.state >> 12;
  r.state ^= r.state << 25;
  r.state ^= r.state >> 27;
  uint64_t x = r.state * 0x2545F4914F6CDD1DULL;
  return bound > 0 ? static_cast<int>((x >> 33) % static_cast<uint64_t>(bound)) : 0;
}

void load_fep_names(DataContext& ctx) {
  FepModeTable& table = ctx.side.fep_modes;
  table = FepModeTable{};
  table.names[0] = FEP_OFF_NAME;
  if (!open_data_file(ctx, kFepFile, kDataRead)) return;
  DosFile& file = data_file_slot(ctx, kDataRead);
  char line[82];
  while (read_piece(file, line)) {
    if (line[0] != '(' || table.count >= 15) continue;
    char name[9] = "        ";
    std::size_t n = without_line_feed(line);
    for (std::size_t i = 1; i < n && i <= 8; ++i) name[i - 1] = line[i];
    table.names[++table.count].assign(name, 8);
  }
  close_data_file(ctx, kDataRead);
}

void copy_fep_commands(DataContext& ctx, int mode, bool activate) {
  if (!open_data_file(ctx, data_path(ctx, kFepFile).c_str(), kPathRead)) return;
  DosFile& in = data_file_slot(ctx, kPathRead);
  DosFile& out = ctx.files.a;
  const char* block = activate ? "<A" : "<D";
  char line[82];
  bool have = read_piece(in, line);
  while (have) {
    if (!is_fep_header(line, mode)) {
      have = read_piece(in, line);
      continue;
    }
    // The block marker is searched from the header on, wherever it is.
    bool found = false;
    while ((have = read_piece(in, line))) {
      if (starts_with_nocase(line, block)) {
        found = true;
        break;
      }
    }
    if (!found) break;
    while ((have = read_piece(in, line))) {
      if (line[0] == '*' || line[0] == '<') break;
      out.write(line);
    }
    // The line that ended the block is tested as a header again, so a header that follows
    // its block directly is not lost.
  }
  close_data_file(ctx, kPathRead);
}

void load_colours(DataContext& ctx) {
  ColourSettings& colours = ctx.side.colours;
  if (!ctx.model.settings.weekday_colours) {
    if (!open_data_file(ctx, "KV_COLOR.DAT", kDataRead)) return;
    read_colour_block(colours, data_file_slot(ctx, kDataRead));
    close_data_file(ctx, kDataRead);
    return;
  }
  static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  int weekday = clock_now(ctx.machine.clock).weekday;
  const char* name = kWeekdays[weekday >= 0 && weekday < 7 ? weekday : 0];
  if (!open_data_file(ctx, "KV_W_COL.DAT", kDataRead)) return;
  DosFile& file = data_file_slot(ctx, kDataRead);
  char line[82];
  while (read_piece(file, line)) {
    if (line[0] == '*' && std::strlen(line) >= 7 && std::strncmp(line + 4, name, 3) == 0) {
      read_piece(file, line, 24);  // the line under the header is skipped
      read_colour_block(colours, file);
      break;
    }
  }
  close_data_file(ctx, kDataRead);
}

int pick_line(DataContext& ctx, char* target, const char* file_name, int n) {
  int wanted = n > 0 ? n : (n < 0 && n != -600 ? -n : 500);
  if (!open_data_file(ctx, file_name, kDataRead)) return wanted;
  DosFile& file = data_file_slot(ctx, kDataRead);
  std::vector<std::string> kept;
  char line[82];
  while (static_cast<int>(kept.size()) < wanted && read_piece(file, line, 60)) {
    if (line[0] == '*') {
      // A comment line turns a request for a given line into a random choice.
      if (n > 0) {
        n = 0;
        wanted = 500;
      }
      continue;
    }
    std::size_t len = without_line_feed(line);
    kept.emplace_back(line, len < 58 ? len : 58);
  }
  close_data_file(ctx, kDataRead);

  int k = static_cast<int>(kept.size());
  int chosen = 0;
  if (n == 0) {
    chosen = k > 0 ? 1 + random_below(ctx, k) : 0;
  } else if (n == -600) {
    chosen = k;
  } else if (n < 0) {
    chosen = k >= -n ? -n : (k > 0 ? 1 : 0);
  } else {
    chosen = n;
  }
  const std::string empty;
  const std::string& text = chosen >= 1 && chosen <= k ? kept[chosen - 1] : empty;
  std::size_t copy = text.size() < 56 ? text.size() : 56;
  std::memcpy(target, text.data(), copy);
  target[copy] = '\0';
  return chosen;
}

int load_maxim(DataContext& ctx, int n) {
  char text[60] = {};
  std::memcpy(text, ctx.side.maxim.c_str(), ctx.side.maxim.size());
  int number = pick_line(ctx, text, kMaximFile, n);
  ctx.side.maxim.assign(text);
  ctx.model.view.maxim_number = static_cast<int16_t>(number);
  return number;
}

bool copy_text_file(DataContext& ctx, const char* name, const char* from, const char* to) {
  if (strcasecmp(from, to) == 0) return true;
  std::string source = std::string(from) + name;
  std::string target = std::string(to) + name;
  std::string source_host = data_file_host_path(ctx, source);
  DosFile& in = ctx.files.a;
  if (source_host.empty() || !in.open(source_host, DosFile::Mode::read)) return false;
  if (!open_data_file(ctx, target.c_str(), kPathRewrite)) {
    in.close();
    return false;
  }
  DosFile& out = data_file_slot(ctx, kPathRewrite);
  char buffer[4096];
  std::size_t n = 0;
  for (int c = in.read_byte(); c >= 0; c = in.read_byte()) {
    buffer[n++] = static_cast<char>(c);
    if (n == sizeof buffer) {
      out.write(buffer, n);
      n = 0;
    }
  }
  out.write(buffer, n);
  in.close();
  return close_data_file(ctx, kPathRewrite);
}

void mirror_data_file(DataContext& ctx, const char* name) {
  const FixedText<37>& mirror = ctx.model.settings.mirror_directory;
  if (mirror.empty()) return;
  std::string to = mirror.c_str();
  // A root such as "A:\" already ends in a backslash.
  if (to.size() > 3) to += '\\';
  copy_text_file(ctx, name, ctx.process.data_directory.c_str(), to.c_str());
}
