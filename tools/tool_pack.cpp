// zelbtool pack IN.png OUT and zelbtool unpack FILE OUT.png: an eight-colour picture
// in the title colours to the viewer's packed form and back, for people to look at.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <png.h>
#include <string>
#include <vector>

#include "display/graphics.h"
#include "host/files/png_write.h"
#include "viewer/packed_picture.h"
#include "zelbtool.h"

namespace {
// Colour n of the title screen as 0xRRGGBB.
uint32_t title_rgb(int n) {
    const uint8_t* e = title_palette + 3 * n;
    return (e[0] * 17u) << 16 | (e[1] * 17u) << 8 | e[2] * 17u;
}

// A PNG of any kind and of the title picture's size as 0xRRGGBB pixels; false with a
// message. The size is checked from the header before anything is allocated, so a
// header that claims a huge picture costs nothing.
bool read_png_rgb(const char* path, std::vector<uint32_t>& rgb, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        error = std::string(path) + ": " + image.message;
        return false;
    }
    if (image.width != unsigned(picture_width) || image.height != unsigned(picture_height)) {
        error = std::string(path) + ": the picture is " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + ", not 640x400";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        error = std::string(path) + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    rgb.resize(size_t(picture_width) * picture_height);
    for (size_t i = 0; i < rgb.size(); i++)
        rgb[i] = uint32_t(bytes[3 * i]) << 16 | uint32_t(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return true;
}
} // namespace

int tool_pack(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: zelbtool pack IN.png OUT\n", stderr);
        return 2;
    }
    std::vector<uint32_t> rgb;
    std::string error;
    if (!read_png_rgb(argv[1], rgb, error)) {
        std::fprintf(stderr, "zelbtool pack: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> colours(rgb.size());
    for (size_t i = 0; i < rgb.size(); i++) {
        int n = 0;
        while (n < 8 && title_rgb(n) != rgb[i]) n++;
        if (n == 8) {
            std::fprintf(stderr,
                         "zelbtool pack: %s: pixel (%d, %d) is #%06X, not one of the eight "
                         "title colours\n",
                         argv[1], int(i % picture_width), int(i / picture_width), rgb[i]);
            return 1;
        }
        colours[i] = uint8_t(n);
    }
    std::vector<uint8_t> packed(packed_picture_bytes);
    pack_picture(colours.data(), packed.data());
    const std::string bytes(packed.begin(), packed.end());
    if (!write_output(argv[2], bytes, error)) {
        std::fprintf(stderr, "zelbtool pack: %s: cannot be written: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}

int tool_unpack(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: zelbtool unpack FILE OUT.png\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zelbtool unpack: cannot open %s: %s\n", argv[1],
                     std::strerror(errno));
        return 1;
    }
    // One byte more than a packed picture holds tells a longer file, however long.
    std::vector<uint8_t> packed(packed_picture_bytes + 1);
    in.read(reinterpret_cast<char*>(packed.data()), long(packed.size()));
    const size_t got = size_t(in.gcount());
    if (got != size_t(packed_picture_bytes)) {
        std::fprintf(stderr, "zelbtool unpack: %s: %s bytes, a packed picture has 96000\n", argv[1],
                     got > size_t(packed_picture_bytes) ? "more than 96000"
                                                        : std::to_string(got).c_str());
        return 1;
    }
    packed.resize(got);
    std::vector<uint8_t> planes(3 * picture_plane_bytes);
    uint8_t* blue = planes.data();
    uint8_t* red = blue + picture_plane_bytes;
    uint8_t* green = red + picture_plane_bytes;
    unpack_picture(packed.data(), blue, red, green);
    std::vector<uint32_t> rgb(picture_width * picture_height);
    for (int y = 0; y < picture_height; y++)
        for (int x = 0; x < picture_width; x++)
            rgb[y * picture_width + x] = title_rgb(plane_colour(blue, red, green, x, y));
    std::string png_error;
    if (!write_output_png(argv[2], rgb.data(), picture_width, picture_height, png_error)) {
        std::fprintf(stderr, "zelbtool unpack: %s: cannot be written: %s\n", argv[2],
                     png_error.c_str());
        return 1;
    }
    return 0;
}
