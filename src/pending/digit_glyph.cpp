// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"
#include "startup/header_links.h"

const char* digit_glyph(Context&, char character, bool wide) {
  static char glyph[3];
  if (wide || !((character >= '0' && character <= '9') || character == ':')) {
    glyph[0] = character;
    glyph[1] = 0;
    return glyph;
  }
  glyph[0] = '\x85';
  glyph[1] = static_cast<char>(character + 0x1F);
  glyph[2] = 0;
  return glyph;
}
