// Helpers for the picture tests: running a program of the game's folder through the
// shell (for its redirections), reading PNGs and the packed picture the build made.
#pragma once
#include <png.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "test_machine.h"

// A program of the game's folder run by the shell: "zelbtool pack a b"; before goes in
// front of it (variables), after behind it (redirections).
inline ProgramResult run_program(const std::string& command, const std::string& before = "",
                                 const std::string& after = "") {
    return run_shell(before + game_dir() + "/" + command + " " + after + " 2>&1");
}

// 0xRRGGBB pixels of a PNG; empty when it cannot be read.
inline std::vector<uint32_t> read_png_pixels(const std::string& path, int& width, int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
    width = int(image.width);
    height = int(image.height);
    std::vector<uint32_t> rgb(size_t(width) * height);
    for (size_t i = 0; i < rgb.size(); i++)
        rgb[i] = uint32_t(bytes[3 * i]) << 16 | uint32_t(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return rgb;
}

// The packed title picture the build made and compiled into zelbpic.
inline std::string built_picture_path() {
    return game_dir() + "/../picture/title_picture.zpic";
}
