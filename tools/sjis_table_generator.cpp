// Writes the Shift-JIS tables of the program (a C++ header) from the system's code page 932
// conversion, once at build time, so that the program itself loads no conversion module: the
// character of every single byte and every double-byte pair, and the bytes of every Unicode
// character that code page 932 holds. Usage: sjis_table_generator OUTPUT.h
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kNone = 0;
constexpr uint32_t kLead = 0xFFFFFFFE;
constexpr uint32_t kInvalid = 0xFFFFFFFF;
constexpr int kFirstTrail = 0x40, kLastTrail = 0xFC;

bool is_lead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Converts bytes with cd; returns the characters made and sets *error to iconv's errno (0 when
// everything converted).
std::vector<uint32_t> decode(iconv_t cd, const std::string& bytes, int* error) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::vector<char> in(bytes.begin(), bytes.end());
  char* src = in.data();
  std::size_t left = in.size();
  unsigned char out[32];
  char* dst = reinterpret_cast<char*>(out);
  std::size_t room = sizeof out;
  *error = iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) ? errno : 0;
  std::vector<uint32_t> chars;
  for (std::size_t i = 0; i + 4 <= sizeof out - room; i += 4)
    chars.push_back(out[i] | (out[i + 1] << 8) | (out[i + 2] << 16) |
                    (static_cast<uint32_t>(out[i + 3]) << 24));
  return chars;
}

std::string encode(iconv_t cd, uint32_t ch, bool* ok) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[4] = {static_cast<char>(ch & 0xFF), static_cast<char>((ch >> 8) & 0xFF),
                static_cast<char>((ch >> 16) & 0xFF), static_cast<char>(ch >> 24)};
  char* src = in;
  std::size_t left = 4;
  char out[8];
  char* dst = out;
  std::size_t room = sizeof out;
  *ok = iconv(cd, &src, &left, &dst, &room) != static_cast<std::size_t>(-1) && left == 0;
  return std::string(out, sizeof out - room);
}

int fail(const char* what) {
  std::fprintf(stderr, "sjis_table_generator: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: sjis_table_generator OUTPUT.h");
  iconv_t from = iconv_open("UTF-32LE", "CP932");
  iconv_t to = iconv_open("CP932", "UTF-32LE");
  if (from == reinterpret_cast<iconv_t>(-1) || to == reinterpret_cast<iconv_t>(-1))
    return fail("the system has no CP932 conversion");

  std::vector<uint32_t> single(256);
  for (int b = 0; b < 256; ++b) {
    int error = 0;
    std::vector<uint32_t> chars = decode(from, std::string(1, static_cast<char>(b)), &error);
    if (error == EINVAL) {
      single[b] = kLead;
    } else if (error == 0 && chars.size() == 1) {
      single[b] = chars[0];
    } else {
      single[b] = kInvalid;
    }
    if ((single[b] == kLead) != is_lead(b)) return fail("the lead bytes are not 81h-9Fh and E0h-FCh");
  }

  // A pair that does not convert as one character is 0; the table covers the trail bytes 40h-FCh
  // (no other trail converts).
  std::vector<uint32_t> pairs;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!is_lead(lead)) continue;
    for (int trail = 0; trail < 256; ++trail) {
      int error = 0;
      std::string bytes = {static_cast<char>(lead), static_cast<char>(trail)};
      std::vector<uint32_t> chars = decode(from, bytes, &error);
      const bool one = error == 0 && chars.size() == 1;
      if (trail < kFirstTrail || trail > kLastTrail) {
        if (one) return fail("a trail byte outside 40h-FCh converts");
        continue;
      }
      pairs.push_back(one ? chars[0] : kNone);
    }
  }

  // Every Unicode character beyond ASCII that the conversion turns into one or two bytes.
  struct Entry {
    uint32_t unicode;
    std::string bytes;
  };
  std::vector<Entry> reverse;
  for (uint32_t ch = 0x80; ch <= 0x10FFFF; ++ch) {
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;
    bool ok = false;
    std::string bytes = encode(to, ch, &ok);
    // The conversion drops some characters without a trace (the tag characters): no bytes, as
    // for a character that it cannot hold.
    if (!ok || bytes.empty()) continue;
    if (bytes.size() > 2) return fail("a character converts to more than two bytes");
    if (ch > 0xFFFF) return fail("a character beyond the basic plane converts");
    reverse.push_back({ch, bytes});
  }

  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return fail("cannot write the output");
  std::fprintf(out,
               "#pragma once\n"
               "// Written at build time by tools/sjis_table_generator from the system's code page 932\n"
               "// conversion. Do not edit.\n"
               "#include <cstdint>\n\n"
               "namespace sjis_tables {\n\n"
               "inline constexpr char32_t kLead = 0x%X;     // a lead byte: the character takes two bytes\n"
               "inline constexpr char32_t kInvalid = 0x%X;  // no character\n"
               "inline constexpr int kFirstTrail = 0x%X, kLastTrail = 0x%X;\n\n"
               "// The character of each byte on its own.\n"
               "inline constexpr char32_t kSingle[256] = {",
               kLead, kInvalid, kFirstTrail, kLastTrail);
  for (int b = 0; b < 256; ++b) std::fprintf(out, "%s0x%X,", b % 12 == 0 ? "\n    " : " ", single[b]);
  std::fprintf(out,
               "\n};\n\n"
               "// The character of each pair, lead 81h-9Fh then E0h-FCh, trail 40h-FCh; 0 = none.\n"
               "inline constexpr char32_t kDouble[%zu] = {",
               pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i)
    std::fprintf(out, "%s0x%X,", i % 12 == 0 ? "\n    " : " ", pairs[i]);
  std::fprintf(out,
               "\n};\n\n"
               "// Unicode characters beyond ASCII and their bytes (a pair as lead * 256 + trail), in\n"
               "// ascending order of the character.\n"
               "struct FromUnicode {\n"
               "  char16_t unicode;\n"
               "  uint16_t sjis;\n"
               "};\n"
               "inline constexpr FromUnicode kFromUnicode[%zu] = {",
               reverse.size());
  for (std::size_t i = 0; i < reverse.size(); ++i) {
    const std::string& b = reverse[i].bytes;
    unsigned code = b.size() == 1
                        ? static_cast<unsigned char>(b[0])
                        : (static_cast<unsigned char>(b[0]) << 8) | static_cast<unsigned char>(b[1]);
    std::fprintf(out, "%s{0x%X, 0x%X},", i % 6 == 0 ? "\n    " : " ", reverse[i].unicode, code);
  }
  std::fprintf(out, "\n};\n\n}  // namespace sjis_tables\n");
  iconv_close(from);
  iconv_close(to);
  return std::fclose(out) == 0 ? 0 : fail("cannot write the output");
}
