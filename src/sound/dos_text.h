// A DOS text file read in text mode, as the song and effect loaders see it: a CR LF
// pair reads as one line end and the byte 0x1A ends the text.
#pragma once
#include <cstddef>
#include <string>

struct DosText {
    std::string bytes;
    size_t at = 0;
};

constexpr int dos_text_end = -1;

// The largest song or effect file read: far above what the part buffers and the 16
// effect slots can take even with long comments; a larger file is refused whole.
constexpr size_t dos_text_limit = 1 << 20;

// False when the file cannot be opened, is not a regular file (a device, a pipe) or
// is larger than dos_text_limit: the loader then fails as for a missing file.
bool dos_text_open(DosText& t, const char* path);
// The next character (0..255, '\n' for a line end) or dos_text_end; here so that the
// loaders' loops over every character need no call for each.
inline int dos_text_peek(const DosText& t) {
    if (t.at >= t.bytes.size()) return dos_text_end;
    unsigned char c = static_cast<unsigned char>(t.bytes[t.at]);
    if (c == '\r' && t.at + 1 < t.bytes.size() && t.bytes[t.at + 1] == '\n') return '\n';
    return c;
}
inline int dos_text_get(DosText& t) {
    int c = dos_text_peek(t);
    if (c == dos_text_end) return c;
    t.at += (c == '\n' && t.bytes[t.at] == '\r') ? 2 : 1;
    return c;
}
