// TEMPORARY: replaced when the owner lands the real one
#include "startup/context.h"

void run_program_reference(Context& ctx, const char* text) {
  if (text[0] != '\0' && text[1] == '=') {
    ctx.shell.pending_start_reference = 2;
    ctx.shell.pending_key = static_cast<uint8_t>(text[2]);
  }
}
