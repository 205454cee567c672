#pragma once
// What the application puts into the context that the features call up through: the start of a
// schedule item's program reference, which is a launch.
#include "features/context.h"

void install_program_hooks(Context& ctx);
