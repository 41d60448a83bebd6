// zelbtool font SRC OUT: turns the glyph text art under data/font into the game's
// glyph file (the "BFNT" header, then 32 bytes a glyph from the first code on).
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "zelbtool.h"

namespace {
// Base 0 takes decimal, 0x hexadecimal and leading-zero octal, so 65 and 0x41 are the same code
// but 010 is 8. Text without digits or beyond an int makes stoi throw, which ends as false.
bool parse_number(const std::string& text, int& value) {
    try {
        size_t used = 0;
        value = std::stoi(text, &used, 0);
        // Trailing characters are refused, though value has been set by then: "12x" leaves 12 and
        // returns false.
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// The first word of a line and the rest after one blank.
std::string first_word(const std::string& line, std::string* rest = nullptr) {
    // Without a blank, end is npos: the whole line is the word and the rest is empty.
    size_t end = line.find(' ');
    if (rest) *rest = end == std::string::npos ? "" : line.substr(end + 1);
    return line.substr(0, end);
}
} // namespace

int tool_font(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelbtool font SRC OUT\n");
        return 2;
    }
    const char* src = argv[1];
    std::string text, why;
    if (!read_source(src, text, why)) {
        std::fprintf(stderr, "%s: %s\n", src, why.c_str());
        return 1;
    }
    std::istringstream in(text);
    // Returns the exit status, so that a caller can report and leave in one statement.
    auto fail = [&](int line, const std::string& message) {
        std::fprintf(stderr, "%s:%d: %s\n", src, line, message.c_str());
        return 1;
    };
    // -1 stands for not given, which no accepted code can be.
    int first = -1, last = -1;
    // Indexed by code over all 256 codes, since glyphs may come before the lines that set the
    // range; the range is cut out at the end.
    std::vector<uint8_t> glyphs(256 * 32, 0);
    std::vector<bool> given(256, false);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        // Applies only between glyphs: the rows of a glyph are read by the inner loop, where a
        // leading '#' is a dot.
        if (line.empty() || line[0] == '#') continue;
        std::string rest, word = first_word(line, &rest);
        int value;
        if (word == "first" || word == "last") {
            // The whole rest must be the number here, whereas a glyph line may carry more words
            // after its code.
            if (!parse_number(rest, value) || value < 0 || value > 255)
                return fail(number, "'" + word + "' needs a code 0..255");
            (word == "first" ? first : last) = value;
        } else if (word == "glyph") {
            if (!parse_number(first_word(rest), value) || value < 0 || value > 255)
                return fail(number, "'glyph' needs a code 0..255");
            // Dots are only ever ORed in, so a second drawing of the same code would merge with
            // the first.
            if (given[value])
                return fail(number, "glyph " + std::to_string(value) + " given twice");
            given[value] = true;
            for (int r = 0; r < 16; r++) {
                if (!std::getline(in, line))
                    return fail(number, "the glyph has fewer than 16 rows");
                number++;
                if (line.size() != 16) return fail(number, "a glyph row has 16 dots");
                for (int d = 0; d < 16; d++) {
                    // Two bytes a row, the leftmost dot in the highest bit: dot 10 of row 3 sets
                    // bit 0x20 in byte 7 of the glyph.
                    if (line[d] == '#')
                        glyphs[value * 32 + 2 * r + d / 8] |= 0x80 >> (d % 8);
                    else if (line[d] != '.')
                        return fail(number, "dots are '#' or '.'");
                }
            }
        } else {
            return fail(number, "unknown line '" + line + "'");
        }
    }
    if (first < 0 || last < 0) return fail(number, "'first' and 'last' must be given");
    if (last < first) return fail(number, "'last' lies before 'first'");
    // Checked after the last line because the range may be given anywhere in the source. A code
    // inside it without a glyph is no error and stays blank.
    for (int c = 0; c < 256; c++)
        if (given[c] && (c < first || c > last))
            return fail(number, "glyph " + std::to_string(c) + " lies outside first..last");

    std::vector<uint8_t> out = {'B', 'F', 'N', 'T', 0x1A, 0, 0, 0, 16, 0, 16, 0};
    // Both codes are stored as two bytes, low byte first; they are at most 255, so the high byte
    // is 0.
    out.push_back(first);
    out.push_back(0);
    out.push_back(last);
    out.push_back(0);
    // Fills the header with zeros to 32 bytes, which puts the glyph of code c at 32 + (c - first)
    // * 32.
    out.resize(32, 0);
    // Both ends are included: codes 32 to 126 give 95 glyphs, 3040 bytes after the header.
    out.insert(out.end(), glyphs.begin() + first * 32, glyphs.begin() + (last + 1) * 32);
    std::string write_why;
    if (!write_output(argv[2], std::string(out.begin(), out.end()), write_why)) {
        std::fprintf(stderr, "zelbtool font: %s: cannot be written: %s\n", argv[2],
                     write_why.c_str());
        return 1;
    }
    return 0;
}
