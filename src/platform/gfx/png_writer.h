#pragma once
// Writes RGBA32 pictures (row 0 = the top row) to PNG files, for frame captures.
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace narravel::platform {

// False (logged) when the size does not match the pixels or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, std::span<const Color32> pixels);
// The same, encoded into memory; empty on failure.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const Color32> pixels);

// Captures the screen as it is now and writes it (creating missing parent folders).
bool CaptureScreenToPng(const std::string& path);

} // namespace narravel::platform
