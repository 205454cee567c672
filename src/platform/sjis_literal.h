#pragma once
// Screen texts written in the source as UTF-8 and stored in the program as Shift-JIS (code page
// 932) bytes: "元日"_sjis is the array {8Ch, B3h, 93h, FAh, 0}, converted while compiling from the
// table that the build writes from the system's code page 932 conversion. ASCII passes unchanged
// and half-width katakana become their single bytes A1h-DFh. A character that code page 932 cannot
// hold, or malformed UTF-8, stops the build at the text; nothing is dropped in silence.
//
// The result is a reference to a constant array with static storage: it decays to const char*,
// sizeof counts its bytes and the closing zero, and `constexpr auto& kName = "..."_sjis;` names it.
#include <cstddef>
#include <cstdint>

#include "platform/utf8_step.h"
#include "sjis_tables.h"

namespace sjis_literal {

// A UTF-8 string literal as a template argument.
template <std::size_t N>
struct Utf8Text {
  char text[N]{};
  consteval Utf8Text(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// The bytes of a converted text, the closing zero included.
template <std::size_t N>
struct SjisBytes {
  char bytes[N]{};
};

// Shift-JIS of one character: one byte (below 100h) or lead * 256 + trail; -1 when code page 932
// has none.
consteval long sjis_of(char32_t ch) {
  if (ch < 0x80) return static_cast<long>(ch);
  if (ch > 0xFFFF) return -1;
  const auto& table = sjis_tables::kFromUnicode;
  std::size_t low = 0, high = sizeof table / sizeof table[0];
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (static_cast<char32_t>(table[middle].unicode) < ch)
      low = middle + 1;
    else
      high = middle;
  }
  if (low == sizeof table / sizeof table[0] || table[low].unicode != ch) return -1;
  return table[low].sjis;
}

// The next character of a UTF-8 text at *pos (advanced past it); -1 for a malformed sequence.
consteval long next_char(const char* text, std::size_t size, std::size_t* pos) {
  const Utf8Step step = utf8_step(text, size, *pos);
  if (step.kind != Utf8StepKind::character) return -1;
  *pos += static_cast<std::size_t>(step.length);
  return static_cast<long>(step.ch);
}

// Converts the N - 1 bytes of text (the last is the literal's zero) into out when out is not null;
// returns the number of Shift-JIS bytes, or -1 when a character is malformed or has no Shift-JIS.
consteval long convert(const char* text, std::size_t n, char* out) {
  long length = 0;
  std::size_t pos = 0;
  while (pos + 1 < n) {
    const long ch = next_char(text, n - 1, &pos);
    const long code = ch < 0 ? -1 : sjis_of(static_cast<char32_t>(ch));
    if (code < 0) return -1;
    if (code >= 0x100) {
      if (out) out[length] = static_cast<char>(code >> 8);
      ++length;
    }
    if (out) out[length] = static_cast<char>(code & 0xFF);
    ++length;
  }
  return length;
}

// Whether every character of a text converts.
template <Utf8Text utf8>
inline constexpr bool kConvertible = convert(utf8.text, sizeof utf8.text, nullptr) >= 0;

// Not constexpr: reached only while converting a text that does not convert, it stops the build
// there with its name as the message.
void text_has_a_character_that_code_page_932_cannot_hold_or_malformed_utf8();

template <Utf8Text utf8>
consteval auto converted() {
  constexpr long length = convert(utf8.text, sizeof utf8.text, nullptr);
  if constexpr (length < 0) {
    text_has_a_character_that_code_page_932_cannot_hold_or_malformed_utf8();
    return SjisBytes<1>{};
  } else {
    SjisBytes<static_cast<std::size_t>(length) + 1> result;
    convert(utf8.text, sizeof utf8.text, result.bytes);
    return result;
  }
}

template <Utf8Text utf8>
inline constexpr auto kSjis = converted<utf8>();

}  // namespace sjis_literal

// "text"_sjis: the Shift-JIS bytes of a UTF-8 text, converted while compiling (see above).
template <sjis_literal::Utf8Text utf8>
consteval const auto& operator""_sjis() {
  return sjis_literal::kSjis<utf8>.bytes;
}
