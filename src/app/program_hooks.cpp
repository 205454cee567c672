/*
 * Lets features start a program reference through the context's run_reference.
 */
#include "app/program_hooks.h"

#include "app/launch.h"

void install_program_hooks(Context& ctx) {
  ctx.run_reference = [](Context& ctx, const char* text) { run_program_reference(ctx, text); };
}
