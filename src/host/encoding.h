#pragma once
// Shift-JIS (code page 932) <-> UTF-8 at the edges of the program (terminal output, typed
// text, dumps), and the way back from a text VRAM cell code to the character it shows.
// Inside, every text stays Shift-JIS. The tables are built into the program at build time from
// the system's code page 932 conversion, so that no conversion module is loaded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Shift-JIS bytes as UTF-8. The machine's half-width double-byte glyphs (lead 85h, and 86h with
// a trail below 9Fh) come out as their half-width characters; a byte or pair that code page
// 932 does not define becomes U+FFFD.
std::string sjis_to_utf8(std::string_view sjis);

// UTF-8 text as Shift-JIS bytes. Characters that code page 932 cannot hold, and malformed
// UTF-8, are dropped.
std::string utf8_to_sjis(std::string_view utf8);

// Shift-JIS bytes as UTF-8 for a text that may hold other bytes too (a command line): what code
// page 932 defines is converted, and every byte that is no character of it (or starts no whole
// pair) passes unchanged.
std::string sjis_to_utf8_passing(std::string_view sjis);

// One Unicode character as Shift-JIS (one or two bytes); empty when code page 932 has none.
std::string unicode_to_sjis(char32_t ch);

// The mark a typed character that code page 932 cannot hold is entered as: 〓 (81ACh).
inline constexpr char kUnholdableMark[] = "\x81\xac";
// A typed character as the Shift-JIS bytes it is entered as: its own, or the mark for one that
// code page 932 cannot hold (é, ü, an emoji) and for a malformed byte (U+FFFD), so that nothing
// typed vanishes without a sign: the user sees the mark where the character went.
std::string typed_to_sjis(char32_t ch);
// Typed UTF-8 text as Shift-JIS, each character through typed_to_sjis.
std::string typed_text_to_sjis(std::string_view utf8);

// Writes ch as UTF-8 into bytes; returns how many it took (1-4).
std::size_t encode_utf8(char32_t ch, char (&bytes)[4]);
// Appends ch to out as UTF-8.
void append_utf8(std::string& out, char32_t ch);

// Decodes one UTF-8 character at text[*pos], advancing *pos; returns U+FFFD (and skips one
// byte) for a malformed sequence. *complete is false when the text ends inside a character.
char32_t decode_utf8(std::string_view text, std::size_t* pos, bool* complete = nullptr);

// A lead byte of a double-byte Shift-JIS character.
inline bool is_sjis_lead_byte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }

// The Shift-JIS pair of a double-byte cell code (bit 15 ignored), lead in the high byte.
uint16_t cell_to_sjis(uint16_t cell_code);

// How a cell shows on the screen.
enum class CellKind : uint8_t {
  single,      // one-byte character (ASCII, half-width katakana)
  half_glyph,  // a double-byte code of a half-width glyph: the whole glyph in this cell
  wide_left,   // left half of a full-width character
  wide_right,  // right half of a full-width character
};
CellKind cell_kind(uint16_t cell_code);

// The character that a cell shows: for a single or half-width glyph cell the character itself,
// for either half of a full-width cell the full-width character. Codes with no character
// (controls, undefined JIS codes) give a blank for single cells and U+FF1F for double cells; the
// spare second cell of a half-width glyph (bit 15 set) shows a blank.
char32_t cell_to_unicode(uint16_t cell_code);
