/*
 * Converts between the cell codes of the text screen, code page 932 bytes and UTF-8. Double-byte
 * characters are looked up in the tables of sjis_tables; cell codes first become a byte pair
 * through cell_to_sjis, while the half-width glyph rows are computed without a table. The
 * converters differ mainly in what they do with input that has no counterpart: it becomes a
 * replacement character or a mark, is dropped, or is passed through as raw bytes. They keep no
 * state between calls.
 */
#include "host/encoding.h"

#include <algorithm>
#include <iterator>

#include "platform/text_vram.h"
#include "platform/utf8_step.h"
#include "sjis_tables.h"

namespace {

// decode_utf8 returns this for malformed input as well, so its callers cannot tell a real U+FFFD
// from an error.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kUnknownWide = 0xFF1F;  // full-width question mark: keeps the cell pair's width

constexpr int kFirstRow = 0x21;  // JIS row codes 21h.. (lead 81h) up to 98h (lead FCh)
constexpr int kLastRow = 0x98;

constexpr int kFirstLead2 = 0xE0;  // the second range of lead bytes, after 81h-9Fh
constexpr int kTrails = sjis_tables::kLastTrail - sjis_tables::kFirstTrail + 1;

// The character of a double-byte pair in code page 932; 0 when it has none.
char32_t pair_unicode(uint8_t lead, uint8_t trail) {
  // These checks keep the index below inside kDouble; 0 is the answer for a pair outside the
  // ranges.
  if (!is_sjis_lead_byte(lead) || lead > 0xFC || trail < sjis_tables::kFirstTrail ||
      trail > sjis_tables::kLastTrail)
    return 0;
  // Joins the two lead ranges into one run of rows: 81h gives 0, 9Fh gives 30, E0h gives 31 and
  // FCh gives 59. A lead between the ranges would produce a wrong index.
  const int lead_index = lead <= 0x9F ? lead - 0x81 : lead - kFirstLead2 + (0x9F - 0x81 + 1);
  return sjis_tables::kDouble[lead_index * kTrails + (trail - sjis_tables::kFirstTrail)];
}

// The bytes of a Unicode character beyond ASCII in code page 932; empty when it has none.
std::string unicode_bytes(char32_t ch) {
  if (ch > 0xFFFF) return {};
  const auto* begin = std::begin(sjis_tables::kFromUnicode);
  const auto* end = std::end(sjis_tables::kFromUnicode);
  // The binary search needs kFromUnicode sorted by ascending Unicode value. It finds the first
  // entry not below ch, which is why equality is tested afterwards.
  const auto* found = std::lower_bound(begin, end, ch, [](const sjis_tables::FromUnicode& e, char32_t c) {
    return static_cast<char32_t>(e.unicode) < c;
  });
  if (found == end || found->unicode != ch) return {};
  if (found->sjis < 0x100) return std::string(1, static_cast<char>(found->sjis));
  return std::string{static_cast<char>(found->sjis >> 8), static_cast<char>(found->sjis & 0xFF)};
}

// The machine's half-width glyphs in JIS rows 9 to 11: row 9 holds the ASCII characters,
// rows 10 and 11 the katakana of the one-byte range A1h to DFh.
char32_t half_glyph_unicode(int row, int cell) {
  // Positions without a glyph become a space. In the katakana rows cell 21h maps to U+FF61 and 5Fh
  // to U+FF9F.
  if (row == 0x29) return (cell >= 0x21 && cell <= 0x7E) ? static_cast<char32_t>(cell) : U' ';
  if (cell >= 0x21 && cell <= 0x5F) return 0xFF61 + (cell - 0x21);
  return U' ';
}

bool is_half_glyph_row(int row) { return row >= 0x29 && row <= 0x2B; }

// 0 when code page 932 has no such character.
char32_t wide_unicode(int row, int cell) {
  if (row < kFirstRow || row > kLastRow || cell < 0x21 || cell > 0x7E) return 0;
  // Builds a cell code, with the row less 20h in the low byte and the cell in the high byte, to
  // reuse cell_to_sjis. Row 24h, cell 22h becomes 2204h, then the pair 82A0h.
  const uint16_t sj = cell_to_sjis(static_cast<uint16_t>((row - 0x20) | (cell << 8)));
  return pair_unicode(static_cast<uint8_t>(sj >> 8), static_cast<uint8_t>(sj & 0xFF));
}

// Control codes and unassigned bytes become a space, so no control character gets from a screen
// cell into the output.
char32_t single_unicode(uint8_t b) {
  if (b >= 0x20 && b < 0x7F) return b;
  if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);
  return U' ';
}

}  // namespace

// Returns how many bytes were written and adds no terminator. U+FF61 takes three: EFh BDh A1h.
std::size_t encode_utf8(char32_t ch, char (&bytes)[4]) {
  if (ch < 0x80) {
    bytes[0] = static_cast<char>(ch);
    return 1;
  }
  if (ch < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (ch >> 6));
    bytes[1] = static_cast<char>(0x80 | (ch & 0x3F));
    return 2;
  }
  if (ch < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (ch >> 12));
    bytes[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (ch & 0x3F));
    return 3;
  }
  bytes[0] = static_cast<char>(0xF0 | (ch >> 18));
  bytes[1] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
  bytes[2] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
  bytes[3] = static_cast<char>(0x80 | (ch & 0x3F));
  return 4;
}

void append_utf8(std::string& out, char32_t ch) {
  char bytes[4];
  out.append(bytes, encode_utf8(ch, bytes));
}

// *pos moves on by the length of the step, malformed input included; the conversion loops below
// depend on this to end. complete may be null and turns false only for a sequence that is cut
// short.
char32_t decode_utf8(std::string_view text, std::size_t* pos, bool* complete) {
  const Utf8Step step = utf8_step(text.data(), text.size(), *pos);
  if (complete) *complete = step.kind != Utf8StepKind::incomplete;
  *pos += static_cast<std::size_t>(step.length);
  return step.kind == Utf8StepKind::character ? step.ch : kReplacement;
}

// Two JIS rows share one lead byte: odd rows use the trails from 40h, skipping 7Fh, and even rows
// those from 9Fh. Row 5Eh is the last with lead 9Fh; row 5Fh jumps to E0h. Bit 15 is masked off,
// so both halves of a wide character give the same pair.
uint16_t cell_to_sjis(uint16_t cell_code) {
  const int j1 = (cell_code & 0xFF) + 0x20;
  const int j2 = (cell_code >> 8) & 0x7F;
  const int lead = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  int trail;
  if (j1 & 1)
    trail = j2 + (j2 >= 0x60 ? 0x20 : 0x1F);
  else
    trail = j2 + 0x7E;
  return static_cast<uint16_t>((lead << 8) | (trail & 0xFF));
}

CellKind cell_kind(uint16_t cell_code) {
  if ((cell_code & 0xFF00) == 0) return CellKind::single;
  // Tested before bit 15, because the spare second cell of a half-width glyph carries that bit
  // too.
  if (is_half_glyph_row((cell_code & 0xFF) + 0x20)) return CellKind::half_glyph;
  return (cell_code & 0x8000) ? CellKind::wide_right : CellKind::wide_left;
}

char32_t cell_to_unicode(uint16_t cell_code) {
  if ((cell_code & 0xFF00) == 0) return single_unicode(static_cast<uint8_t>(cell_code));
  const int row = (cell_code & 0xFF) + 0x20;
  const int cell = (cell_code >> 8) & 0x7F;
  // The spare second cell of a half-width glyph shows nothing of its own.
  if (is_half_glyph_row(row)) return (cell_code & 0x8000) ? U' ' : half_glyph_unicode(row, cell);
  const char32_t ch = wide_unicode(row, cell);
  return ch ? ch : kUnknownWide;
}

std::string sjis_to_utf8(std::string_view sjis) {
  std::string out;
  // A double-byte character usually grows from 2 bytes to 3; text with much one-byte katakana
  // outgrows this and the string reallocates.
  out.reserve(sjis.size() * 3 / 2);
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(sjis[i]);
    if (!is_sjis_lead_byte(b)) {
      if (b < 0x80)
        out += static_cast<char>(b);
      else if (b >= 0xA1 && b <= 0xDF)
        append_utf8(out, 0xFF61 + (b - 0xA1));
      else
        append_utf8(out, kReplacement);
      continue;
    }
    if (i + 1 >= sjis.size()) {
      append_utf8(out, kReplacement);
      break;
    }
    const uint8_t t = static_cast<uint8_t>(sjis[i + 1]);
    if (t < 0x40 || t == 0x7F || t > 0xFC) {
      // Not a trail byte: the lead stands alone and the byte after it is read afresh.
      append_utf8(out, kReplacement);
      continue;
    }
    ++i;
    // Going through the cell code lets half-width glyph pairs come out as plain characters: 85h
    // 57h is row 29h, cell 38h, the digit 8.
    const uint16_t code = sjis_cell_code(b, t);
    const int row = (code & 0xFF) + 0x20;
    const int cell = code >> 8;
    char32_t ch = is_half_glyph_row(row) ? half_glyph_unicode(row, cell) : wide_unicode(row, cell);
    append_utf8(out, ch ? ch : kReplacement);
  }
  return out;
}

std::string unicode_to_sjis(char32_t ch) {
  if (ch < 0x80) return std::string(1, static_cast<char>(ch));
  if (ch >= 0xFF61 && ch <= 0xFF9F) return std::string(1, static_cast<char>(0xA1 + (ch - 0xFF61)));
  return unicode_bytes(ch);
}

// Characters that code page 932 lacks turn into kUnholdableMark, so a typed character is not lost
// silently, unlike in utf8_to_sjis.
std::string typed_to_sjis(char32_t ch) {
  std::string bytes = ch == kReplacement ? std::string() : unicode_to_sjis(ch);
  return bytes.empty() ? std::string(kUnholdableMark) : bytes;
}

std::string typed_text_to_sjis(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) out += typed_to_sjis(decode_utf8(utf8, &pos));
  return out;
}

std::string utf8_to_sjis(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t ch = decode_utf8(utf8, &pos);
    if (ch == kReplacement) continue;  // malformed input (code page 932 has no U+FFFD either)
    // Adds nothing for a character without a code page 932 form, so the result can be missing
    // characters.
    out += unicode_to_sjis(ch);
  }
  return out;
}

// Looks pairs up directly in the code page tables, without the half-width glyph rows of
// sjis_to_utf8. Bytes it cannot convert are copied unchanged, so the result need not be valid
// UTF-8.
std::string sjis_to_utf8_passing(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(sjis[i]);
    const char32_t single = sjis_tables::kSingle[b];
    if (single == sjis_tables::kLead && i + 1 < sjis.size()) {
      const char32_t ch = pair_unicode(b, static_cast<uint8_t>(sjis[i + 1]));
      if (ch != 0) {
        append_utf8(out, ch);
        ++i;
        continue;
      }
    } else if (single != sjis_tables::kLead && single != sjis_tables::kInvalid) {
      append_utf8(out, single);
      continue;
    }
    // After a lead whose pair has no character, only the lead is copied; the next byte is then
    // read on its own.
    out += static_cast<char>(b);
  }
  return out;
}
