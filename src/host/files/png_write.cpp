// PNG output through libpng: 8-bit RGB, one row at a time.
#include "png_write.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
bool failed(std::string& reason, int error) {
    reason = std::strerror(error ? error : EIO);
    return false;
}

// libpng's own words go to the reason, not to the terminal.
void png_failed(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void png_warned(png_structp, png_const_charp) {}
} // namespace

std::string png_encoded(const uint8_t* pixels, int width, int height, bool alpha) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    std::string png;
    if (!png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr)) return "";
    png.resize(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, nullptr)) return "";
    png.resize(size);
    return png;
}

std::string png_rgb_bytes(const uint32_t* rgb, int width, int height) {
    std::vector<png_byte> bytes(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; i++) {
        bytes[i * 3] = rgb[i] >> 16 & 0xFF;
        bytes[i * 3 + 1] = rgb[i] >> 8 & 0xFF;
        bytes[i * 3 + 2] = rgb[i] & 0xFF;
    }
    return png_encoded(bytes.data(), width, height, false);
}

bool write_png_rgb(const std::string& path, const uint32_t* rgb, int width, int height,
                   std::string& reason) {
    FILE* f = std::fopen(path.c_str(), "wbe");
    if (!f) return failed(reason, errno);
    errno = 0;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        int error = errno; // the write that failed (no space left, an I/O error)
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return failed(reason, error);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t p = rgb[static_cast<size_t>(y) * width + x];
            row[x * 3] = p >> 16 & 0xFF;
            row[x * 3 + 1] = p >> 8 & 0xFF;
            row[x * 3 + 2] = p & 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    int error = errno;
    if (std::fclose(f) != 0 || !flushed) return failed(reason, flushed ? errno : error);
    return true;
}
