#pragma once
// Writes an RGB picture as an 8-bit PNG file.
#include <string>

#include "host/pixel/compositor.h"

// False when the file could not be written.
bool write_png(const std::string& path, const RgbImage& image);
