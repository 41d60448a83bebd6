// Reading and writing zelb.cg: the file's bytes are handed to the character generator,
// which checks them; a file longer than one of this version is not read further.
#include "chargen_file.h"

#include <cstdio>
#include <vector>

#include "host_files.h"
#include "program_dir.h"

bool chargen_load(const std::string& path, std::string& error) {
    FILE* f = open_data_file(path.c_str());
    if (!f) {
        error = path + ": not found (the build makes it from the unifont package)";
        return false;
    }
    std::vector<uint8_t> bytes(chargen_file_size + 1);
    size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (!chargen_take_bytes(bytes.data(), n)) {
        error = path + ": not a character generator file of this version";
        return false;
    }
    return true;
}

bool chargen_save(const std::string& path, const Chargen& glyphs, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wbe");
    if (!f) {
        error = path + ": cannot be written";
        return false;
    }
    bool ok = std::fwrite(chargen_magic, 1, sizeof chargen_magic, f) == sizeof chargen_magic &&
              std::fwrite(glyphs.half, 1, sizeof glyphs.half, f) == sizeof glyphs.half &&
              std::fwrite(glyphs.full, 1, sizeof glyphs.full, f) == sizeof glyphs.full;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = path + ": cannot be written";
    return ok;
}

bool chargen_load_from_data_folder(std::string& error) {
    return chargen_load(data_dir() + chargen_file_name, error);
}
