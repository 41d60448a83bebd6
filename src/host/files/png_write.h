// Writes 0xRRGGBB pixel buffers as PNG files (screenshots, sheets, tool output).
#pragma once
#include <cstdint>
#include <string>

// False on failure, with the system's reason in error.
bool write_png_rgb(const std::string& path, const uint32_t* rgb, int width, int height,
                   std::string& error);
// The same PNG's bytes in memory, for a file that is put in place whole.
std::string png_rgb_bytes(const uint32_t* rgb, int width, int height);
// 8-bit RGB or RGBA bytes, row after row, as a PNG in memory; empty when libpng refuses.
std::string png_encoded(const uint8_t* pixels, int width, int height, bool alpha);
