// Text-mode reading of the song and effect files: CR LF becomes one line end and
// the end-of-file byte 0x1A ends the text wherever it stands.
#include "dos_text.h"
#include "host/files/host_files.h"

#include <cstdio>

bool dos_text_open(DosText& t, const char* path) {
    t = DosText{};
    // A device or a pipe is no text file (and /dev/zero would never end): the data
    // file opening takes regular files only.
    FILE* f = open_data_file(path);
    if (!f) return false;
    char buf[4096];
    size_t n;
    while (t.bytes.size() <= dos_text_limit && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
        t.bytes.append(buf, n);
    std::fclose(f);
    if (t.bytes.size() > dos_text_limit) {
        t = DosText{};
        return false;
    }
    size_t eof = t.bytes.find('\x1a');
    if (eof != std::string::npos) t.bytes.resize(eof);
    return true;
}
