// PNG output through libpng: 8-bit RGB, one row at a time. libpng is loaded the first
// time a picture is written, so that a run that writes none (most of them) maps neither
// it nor zlib at its start.
#include "png_write.h"

#include <dlfcn.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {
// Turns pixel buffers into PNG data along two paths that share one table of libpng calls, filled
// by png_load. write_png_rgb streams rows through stdio, and an error inside libpng comes back
// through png_failed as a jump to its cleanup branch. png_encoded uses libpng's image API instead,
// which returns zero on failure, and png_rgb_bytes packs pixels for it. The file path gives a
// reason, errno's text or the load error; the memory path gives just an empty string.
bool failed(std::string& reason, int error) {
    reason = std::strerror(error ? error : EIO);
    return false;
}

#define ZELB_PNG_TEXT(n) #n
// The second macro is needed: arguments beside # are not expanded, so the version macros must
// become numbers here first. With 16 and 16 the name is libpng16.so.16, the library that matches
// the png.h compiled against.
#define ZELB_PNG_NAME(dll, so) "libpng" ZELB_PNG_TEXT(dll) ".so." ZELB_PNG_TEXT(so)
constexpr const char* png_library_name = ZELB_PNG_NAME(PNG_LIBPNG_VER_DLLNUM, PNG_LIBPNG_VER_SONUM);

// The calls taken from libpng.
struct Png {
    // decltype takes the type from png.h without using the function, so no link to libpng arises.
    decltype(&png_create_write_struct) create_write_struct;
    decltype(&png_create_info_struct) create_info_struct;
    decltype(&png_set_longjmp_fn) set_longjmp_fn;
    decltype(&png_longjmp) longjmp_to;
    decltype(&png_destroy_write_struct) destroy_write_struct;
    decltype(&png_init_io) init_io;
    decltype(&png_set_IHDR) set_IHDR;
    decltype(&png_write_info) write_info;
    decltype(&png_write_row) write_row;
    decltype(&png_write_end) write_end;
    decltype(&png_image_write_to_memory) image_write_to_memory;
};

struct PngLoad {
    Png calls{};
    std::string error; // empty: loaded
};

const PngLoad& png_load() {
    // Runs once per process and keeps a failure too, so a missing library is not looked for again.
    // The library is never closed, which keeps the pointers valid.
    static const PngLoad load = [] {
        PngLoad l;
        void* library = dlopen(png_library_name, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            l.error = why ? why : png_library_name;
            return l;
        }
        bool all = true;
        auto take = [&](auto& call, const char* name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
            if (!call) all = false;
        };
        take(l.calls.create_write_struct, "png_create_write_struct");
        take(l.calls.create_info_struct, "png_create_info_struct");
        take(l.calls.set_longjmp_fn, "png_set_longjmp_fn");
        take(l.calls.longjmp_to, "png_longjmp");
        take(l.calls.destroy_write_struct, "png_destroy_write_struct");
        take(l.calls.init_io, "png_init_io");
        take(l.calls.set_IHDR, "png_set_IHDR");
        take(l.calls.write_info, "png_write_info");
        take(l.calls.write_row, "png_write_row");
        take(l.calls.write_end, "png_write_end");
        take(l.calls.image_write_to_memory, "png_image_write_to_memory");
        if (!all) l.error = std::string(png_library_name) + ": a call of libpng is missing";
        return l;
    }();
    return load;
}

// libpng's own words go to the reason, not to the terminal.
void png_failed(png_structp png, png_const_charp) {
    // libpng requires that an error handler does not return. The jump lands in the setjmp of
    // write_png_rgb, which takes the reason from errno.
    png_load().calls.longjmp_to(png, 1);
}
// Empty rather than null: given a null handler, libpng prints warnings to stderr itself.
void png_warned(png_structp, png_const_charp) {}
} // namespace

std::string png_encoded(const uint8_t* pixels, int width, int height, bool alpha) {
    const PngLoad& load = png_load();
    if (!load.error.empty()) return "";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    std::string png;
    // With no buffer this call only reports the size needed; the row stride of 0 means rows packed
    // without padding.
    if (!load.calls.image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr)) return "";
    png.resize(size);
    if (!load.calls.image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, nullptr))
        return "";
    // The second call sets size to the bytes it wrote, so the string ends with the PNG.
    png.resize(size);
    return png;
}

std::string png_rgb_bytes(const uint32_t* rgb, int width, int height) {
    // The cast comes first so that the product is computed in size_t, not int.
    std::vector<png_byte> bytes(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; i++) {
        // 0x123456 becomes the bytes 0x12, 0x34, 0x56; the top eight bits are dropped.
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
    const PngLoad& load = png_load();
    if (!load.error.empty()) {
        std::fclose(f);
        reason = load.error;
        return false;
    }
    const Png& lib = load.calls;
    // Cleared so that a libpng error without a system cause is reported as EIO, not as some older
    // errno.
    errno = 0;
    png_structp png =
        lib.create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
    png_infop info = png ? lib.create_info_struct(png) : nullptr;
    // setjmp gives 0 when first passed and 1 after a jump from png_failed, so later libpng errors
    // enter this branch as well. png and info are set before it and keep their values across the
    // jump.
    if (!png || !info || setjmp(*lib.set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
        // Copied first, as the cleanup calls below may change errno.
        int error = errno; // the write that failed (no space left, an I/O error)
        lib.destroy_write_struct(&png, &info);
        std::fclose(f);
        return failed(reason, error);
    }
    lib.init_io(png, f);
    lib.set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    lib.write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t p = rgb[static_cast<size_t>(y) * width + x];
            row[x * 3] = p >> 16 & 0xFF;
            row[x * 3 + 1] = p >> 8 & 0xFF;
            row[x * 3 + 2] = p & 0xFF;
        }
        lib.write_row(png, row.data());
    }
    lib.write_end(png, nullptr);
    lib.destroy_write_struct(&png, &info);
    // Rows may still sit in the stdio buffer, so a full disk can show first here.
    bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    int error = errno;
    // fclose stands first so that it runs even after a failed flush, whose errno was saved above.
    if (std::fclose(f) != 0 || !flushed) return failed(reason, flushed ? errno : error);
    return true;
}
