// zelbtool sjis: turns a UTF-8 text source into the game's Shift-JIS (CP932) text
// with CR LF line ends, e.g. the panic text zelb.pnc.
#include <iconv.h>

#include <cstdio>
#include <string>

#include "zelbtool.h"

// Converts the source line by line through one iconv descriptor and gathers the result in memory.
// The output is written only once every line has converted, so a refused character leaves
// write_output uncalled. Wrong usage returns 2, other failures 1.
int tool_sjis(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelbtool sjis IN.txt OUT\n");
        return 2;
    }
    std::string text, why;
    if (!read_source(argv[1], text, why)) {
        std::fprintf(stderr, "zelbtool sjis: %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "zelbtool sjis: the CP932 conversion is not available\n");
        return 1;
    }
    std::string out;
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a newline still counts: for "a\nb" pos goes 0, 2, 4 and the loop
        // ends.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        number++;
        // Otherwise a CR LF source would come out with CR CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // CP932 needs at most two bytes a character, so the buffer cannot run short.
        std::string converted(line.size() * 2 + 4, '\0');
        char* ip = line.data();
        char* op = converted.data();
        size_t il = line.size(), ol = converted.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // On failure ip rests on the offending byte, so the column counts UTF-8 bytes: after one
        // three-byte character it is 4.
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) {
            std::fprintf(stderr, "zelbtool sjis: %s:%d: column %zu has no Shift-JIS form\n",
                         argv[1], number, static_cast<size_t>(ip - line.data()) + 1);
            iconv_close(cd);
            return 1;
        }
        converted.resize(static_cast<size_t>(op - converted.data()));
        out += converted + "\r\n";
    }
    iconv_close(cd);
    std::string write_why;
    if (!write_output(argv[2], out, write_why)) {
        std::fprintf(stderr, "zelbtool sjis: %s: cannot be written: %s\n", argv[2],
                     write_why.c_str());
        return 1;
    }
    return 0;
}
