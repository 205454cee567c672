#include "host/passthrough.h"

#include "host/encoding.h"

namespace {

// Length of the escape sequence at s[i] (ESC included), 0 when it is not finished yet.
std::size_t escape_length(const std::string& s, std::size_t i) {
  if (i + 1 >= s.size()) return 0;
  const char c = s[i + 1];
  if (c == '[') {
    for (std::size_t k = i + 2; k < s.size(); ++k) {
      const unsigned char b = static_cast<unsigned char>(s[k]);
      if (b >= 0x40 && b <= 0x7E) return k - i + 1;
    }
    return 0;
  }
  if (c == '(' || c == ')') return i + 2 < s.size() ? 3 : 0;
  return 2;
}

}  // namespace

std::string PassthroughDecoder::feed(const char* sjis, std::size_t n) {
  pending_.append(sjis, n);
  std::string plain;
  std::size_t i = 0;
  while (i < pending_.size()) {
    const unsigned char b = static_cast<unsigned char>(pending_[i]);
    if (b == 0x1B) {
      const std::size_t len = escape_length(pending_, i);
      if (len == 0) break;
      i += len;
      continue;
    }
    if (is_sjis_lead_byte(b)) {
      if (i + 1 >= pending_.size()) break;
      plain.append(pending_, i, 2);
      i += 2;
      continue;
    }
    plain += static_cast<char>(b);
    ++i;
  }
  pending_.erase(0, i);
  // A stray escape sequence that never ends must not swallow the rest of the output.
  if (pending_.size() > 32) {
    plain += pending_.substr(1);
    pending_.clear();
  }
  return sjis_to_utf8(plain);
}
