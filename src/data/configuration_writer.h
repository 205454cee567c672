#pragma once
// The configuration file writer: the whole model in the one layout the reader recognises.
#include "app/context.h"

// Rewrites the configuration file (configuration_name in the data directory) from the model,
// atomically; then mirrors it to DAT_PATH and parks the disk heads when RETRACT is ON.
void save_configuration(Context& ctx);
