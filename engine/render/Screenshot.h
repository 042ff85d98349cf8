#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Writes an RGBA8 image (top row first) as a PNG. The file appears whole or not at all: it is
// written beside the target and renamed into place. False with the reason on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace eng
