// Feeds arbitrary bytes to the terminal description reader as a compiled entry, and what it
// accepts to the capabilities the terminal frontend takes from it: nothing may read outside the
// bytes, and every text it gives back lies inside them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/terminal/terminal_capabilities.h"
#include "host/terminal/terminfo.h"

namespace {

bool inside(const TerminfoEntry& e, std::string_view text) {
  const char* begin = e.bytes.data();
  return text.empty() || (text.data() >= begin && text.data() + text.size() <= begin + e.bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TerminfoEntry e;
  if (!parse_terminfo(std::string(reinterpret_cast<const char*>(data), size), &e)) return 0;
  for (const auto& s : e.strings)
    if (s && !inside(e, *s)) std::abort();
  for (const auto& [name, value] : e.extended_strings)
    if (!inside(e, name) || !inside(e, value)) std::abort();
  TerminalCapabilities caps;
  std::string refusal;
  if (!capabilities_from_entry(e, "fuzz", &caps, &refusal) && refusal.empty()) std::abort();
  return 0;
}
