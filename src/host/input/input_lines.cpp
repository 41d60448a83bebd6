// Reading input files line by line within their sizes, the words of a line, counts,
// and text shown safely in messages: the parts scripts and replays share.
#include "input_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

// Opens an input file and hands it out one line at a time, with small string helpers for taking
// lines apart and quoting them in messages. The stream, line number and byte total live in the
// caller's InputLines, whose destructor closes the stream. input_lines_open must succeed before
// input_lines_next is called, and the caller clears error before its loop, since an empty error is
// what tells the end of the file from a fault.
std::string upper_case(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool parse_count(const std::string& s, uint64_t& v, uint64_t max) {
    // Ten digits at most, 9999999999, always fit in 64 bits, so std::stoull below cannot throw; it
    // would on an empty string. Leading zeros count towards the ten.
    if (s.empty() || s.size() > 10) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // v is written before the limit is tested, so after a false it may hold the number that was
    // too large.
    v = std::stoull(s);
    return v <= max;
}

std::string line_place(const std::string& path, int line) {
    return path + ":" + std::to_string(line) + ": ";
}

// i must lie inside text. E3 81 82 gives 3; a lone 81 gives 1.
size_t utf8_length(const std::string& text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    size_t len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 1;
    // The E0 test above also takes in F5..FF, which start no UTF-8 character.
    if (b >= 0xF5) len = 1;
    // A character cut off by the end of the text counts as one byte; the loop below would
    // otherwise read past the end.
    if (len == 1 || i + len > text.size()) return 1;
    for (size_t k = 1; k < len; k++)
        if ((byte(i + k) & 0xC0) != 0x80) return 1;
    if (b == 0xC2 && byte(i + 1) < 0xA0) return 1; // C2 80..9F are control characters
    return len;
}

// A backslash passes unchanged, so unlike replay_word's result this text cannot be turned back
// into the bytes.
std::string shown_text(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        size_t len = utf8_length(text, i);
        if (len > 1 || (b >= 0x20 && b < 0x7F)) {
            out.append(text, i, len);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
        i += len;
    }
    return out;
}

// Words are never empty, and a blank line gives none. "joy up" gives "joy" at 0 and "up" at 4;
// type_text uses the position to find the raw text after its command.
std::vector<LineWord> split_line(const std::string& line) {
    std::vector<LineWord> words;
    auto blank = [&](size_t i) { return std::isspace(static_cast<unsigned char>(line[i])) != 0; };
    for (size_t i = 0; i < line.size();) {
        if (blank(i)) {
            i++;
            continue;
        }
        const size_t start = i;
        while (i < line.size() && !blank(i)) i++;
        words.push_back({line.substr(start, i - start), start});
    }
    return words;
}

bool input_lines_open(InputLines& lines, const std::string& file, std::string& error) {
    std::string& path = lines.path;
    FILE*& f = lines.f;
    path = file;
    struct stat st {};
    // Opening a directory for reading succeeds and only the read fails, so it is refused here. A
    // failed stat passes on to open, which sets the reason.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = path + ": cannot be read: " + std::strerror(EISDIR);
        return false;
    }
    // Only a regular file has a size to test beforehand; pipes and devices are held to the limit
    // by the running total in input_lines_next.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<uint64_t>(st.st_size) > max_input_bytes) {
        error = path + ": larger than 64 MiB, more than any script or replay holds";
        return false;
    }
    // Not blocking: a named pipe nobody writes to would otherwise hold the start,
    // deaf to Ctrl+C and kill (the run's signals wait for the game); it then reads
    // as empty. A pipe with a writer, as from <(...), reads as it comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        // Blocking again, so that a read from a slow pipe waits for its writer instead of failing
        // with EAGAIN.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        f = fdopen(fd, "rb");
        if (!f) close(fd);
    }
    if (!f) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool input_lines_next(InputLines& lines, std::string& text, std::string& error) {
    const std::string& path = lines.path;
    FILE* f = lines.f;
    int& line_no = lines.line_no;
    uint64_t& total = lines.total;
    text.clear();
    int c = std::getc(f);
    if (c == EOF) {
        if (std::ferror(f)) error = path + ": read error: " + std::strerror(errno);
        return false;
    }
    line_no++;
    while (c != EOF && c != '\n') {
        // Tested before the byte is added: 4096 bytes pass, a CR included, and the next one fails.
        if (text.size() == max_line_bytes) {
            error = line_place(path, line_no) + "a line longer than 4096 bytes: not a script or "
                                                "a replay";
            return false;
        }
        text += static_cast<char>(c);
        c = std::getc(f);
    }
    // Without a read error, a last line that lacks its line feed is still returned.
    if (c == EOF && std::ferror(f)) {
        error = path + ": read error: " + std::strerror(errno);
        return false;
    }
    total += text.size() + 1;
    if (total > max_input_bytes) {
        error = path + ": larger than 64 MiB, more than any script or replay holds";
        return false;
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // Left in place, the mark would stick to the first word, and a replay's "zelb-replay" would
    // not be recognised.
    if (line_no == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return true;
}
