#pragma once

#include "mediagraph/MediaGraph.h"

#include <span>
#include <string>

// Writes an uncompressed frame as a .bmp file. After a failure an earlier file is as it was.
bool SaveBitmapFile(std::span<const std::uint8_t> pixels, const BitmapInfoHeader& header, const std::string& path);
