#pragma once
// The configuration file reader. (The data-file slots that it reads through, data/data_files.h,
// come with it for its callers.)
#include <string>
#include <vector>

#include "data/data_context.h"
#include "data/data_files.h"

// Reads the configuration file (configuration_name in the data directory) into the model:
// settings, pages, function keys and commands 1-9; loads the FEP mode names when FEP is ON
// afterwards. False when the file cannot be opened (the model is then untouched).
bool load_configuration(DataContext& ctx);
