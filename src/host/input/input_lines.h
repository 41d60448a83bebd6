// The reading that input scripts and replays share: a file taken line by line within
// fixed sizes, a line's words, counts, and a file's text made safe for a message.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// No script or replay comes near these sizes; a file beyond them is not one (and
// a device such as /dev/zero is refused at its first line).
constexpr size_t max_line_bytes = 4096;
constexpr uint64_t max_input_bytes = 64ull << 20;

// An input file read line by line within the sizes above, line ends CR LF or LF,
// a UTF-8 byte-order mark at its start skipped.
struct InputLines {
    FILE* f = nullptr;
    std::string path;
    int line_no = 0;
    uint64_t total = 0;

    ~InputLines() {
        if (f) std::fclose(f);
    }
};
// False with the message when the file cannot be read or is no script or replay.
bool input_lines_open(InputLines& lines, const std::string& file, std::string& error);
// The next line into text: false at the end (error empty) or on a fault.
bool input_lines_next(InputLines& lines, std::string& text, std::string& error);

// A word of a line as white space splits it, and where in the line it starts.
struct LineWord {
    std::string text;
    size_t at;
};
std::vector<LineWord> split_line(const std::string& line);

std::string upper_case(std::string s);
// A count of decimal digits only, at most max.
bool parse_count(const std::string& s, uint64_t& v, uint64_t max = 100000000);
// "PATH:LINE: ", the start of every message about a line.
std::string line_place(const std::string& path, int line);
// The bytes of the whole UTF-8 character at text[i] (a printable one), else 1.
size_t utf8_length(const std::string& text, size_t i);
// A file's text as it may stand in a message: printable ASCII and whole UTF-8
// characters as they are, any other byte as \xHH.
std::string shown_text(const std::string& text);
// The key that types c on the reference keyboard; false when none does.
bool key_for_char(char c, uint8_t& scan);
