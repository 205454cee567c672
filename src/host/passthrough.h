#pragma once
// Console output shown on the host's normal screen: Shift-JIS bytes to UTF-8, with the PC
// console's own escape sequences (cursor, function-key line, kanji mode, clear) left out, since
// they mean something else to a host terminal. A double-byte character split between two writes
// is kept until its second byte comes.
#include <cstddef>
#include <string>

class PassthroughDecoder {
 public:
  std::string feed(const char* sjis, std::size_t n);

 private:
  std::string pending_;  // an unfinished character or escape sequence
};
