// Writes 0xRRGGBB pixel buffers as PNG files (screenshots, sheets, tool output).
#pragma once
#include <cstdint>
#include <string>

// False on failure, with the system's reason in error.
bool write_png_rgb(const std::string& path, const uint32_t* rgb, int width, int height,
                   std::string& error);
