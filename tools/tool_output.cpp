// Where zelbtool's commands write: only over a regular file or where nothing is yet,
// and whole through the game's safe replace, so a failed write leaves the old file.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/files/host_files.h"
#include "host/files/png_write.h"
#include "zelbtool.h"

bool output_may_be_written(const char* path, std::string& why) {
    struct stat st {};
    if (stat(path, &st) != 0) {
        // Nothing there (or a link that leads nowhere, which the write then makes).
        if (errno == ENOENT) return true;
        why = std::strerror(errno);
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    why = S_ISDIR(st.st_mode) ? "a folder; only a regular file is written over"
                              : "not a regular file (a device, a pipe or a socket); it is left "
                                "as it is";
    return false;
}

bool write_output(const char* path, const std::string& bytes, std::string& why) {
    if (!output_may_be_written(path, why)) return false;
    return replace_file(path, bytes, why);
}

bool write_output_png(const char* path, const uint32_t* rgb, int width, int height,
                      std::string& why) {
    const std::string png = png_rgb_bytes(rgb, width, height);
    if (png.empty()) {
        why = "no memory for the picture";
        return false;
    }
    return write_output(path, png, why);
}
