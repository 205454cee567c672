#pragma once
// The configuration file writer: the whole model in the one layout the reader recognises.
#include "data/data_context.h"

// Rewrites the configuration file (configuration_name in the data directory) from the model,
// atomically; then mirrors it to DAT_PATH and parks the disk heads when RETRACT is ON. A file
// changed on disk since it was read keeps what it holds and the model goes to its side file
// (save_text_file); the outcome says which happened, or that nothing could be written.
SaveOutcome save_configuration(DataContext& ctx);
// The configuration file's bytes for the model, as save_configuration writes them.
std::string configuration_text(const DataContext& ctx);
