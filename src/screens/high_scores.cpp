// zelb.scr: ten lines of 40 fixed columns, read once at start-up and written whole
// after each new entry. A save goes to a temporary file that replaces the old one.
#include "high_scores.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "machine/data_files.h"
#include "machine/messages.h"

ScoreEntry high_scores[score_entries];

namespace {

const char score_file_created[] = "ZELB.SCR \x82\xf0\x8d\xec\x90\xac\x82\xb5\x82\xdc\x82\xb7";
const char score_file_malformed[] = "ZELB.SCR \x82\xcc\x83\x66\x81\x5b\x83\x5e\x8c\x60\x8e\xae\x82"
                                    "\xaa\x88\xe1\x82\xa2\x82\xdc\x82\xb7\n";

constexpr int line_piece = 127; // the longest line the reader takes in one go

const ScoreEntry default_entry = {0, 0, "------------", "00/00/00", "00:00:00"};

// The file read as a text file: CR LF comes in as LF, the byte 0x1A ends the text
// wherever it stands (as in zelb.dat), and a line is read in pieces of at most 127
// characters (its LF counted), each piece taken as a line of its own.
// Returns the length of the piece without its LF, or -1 at the end of the file.
int read_line_piece(FILE* f, char* line) {
    int n = 0;
    bool any = false;
    while (n < line_piece) {
        int c = std::getc(f);
        if (c == EOF) break;
        if (c == 0x1A) { // nothing after it is read
            std::fseek(f, 0, SEEK_END);
            break;
        }
        any = true;
        if (c == '\r') {
            int next = std::getc(f);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, f);
            }
        }
        if (c == '\n') return n;
        line[n++] = static_cast<char>(c);
    }
    return any ? n : -1;
}

// A character of the line, or 0 past its end: nothing beyond the line is ever read.
char column(const char* line, int length, int c) {
    return c < length ? line[c] : '\0';
}

// The decimal value of columns [first, end) as the run-time's atoi reads it, in the
// game's 16-bit integers: blanks, a sign, digits up to anything else.
uint16_t column_number(const char* line, int length, int first, int end) {
    int p = first;
    auto at = [&](int c) { return c < end ? column(line, length, c) : '\0'; };
    while (at(p) == ' ' || (at(p) >= '\t' && at(p) <= '\r')) p++;
    bool negative = false;
    if (at(p) == '-' || at(p) == '+') negative = at(p++) == '-';
    uint16_t v = 0;
    while (at(p) >= '0' && at(p) <= '9') v = static_cast<uint16_t>(v * 10 + (at(p++) - '0'));
    return negative ? static_cast<uint16_t>(-v) : v;
}

// Columns [first, end) as a text, as they stand; it ends early at the line's end or
// at a NUL byte in the line.
void column_text(const char* line, int length, int first, int end, char* out) {
    int n = 0;
    for (int c = first; c < end && column(line, length, c) != '\0'; c++) out[n++] = line[c];
    out[n] = '\0';
}

// Writes all of text to fd; false with errno set when the disk refuses.
bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The rights of the new file: those zelb.scr has, or would get when created.
mode_t file_mode(const std::string& path) {
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The rename reaches the disk with the folder that holds the file.
void sync_folder(const std::string& path) {
    size_t sep = path.rfind('/');
    std::string folder = sep == std::string::npos ? "." : sep == 0 ? "/" : path.substr(0, sep);
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0) return;
    fsync(dir);
    close(dir);
}

// Puts text in place of the file at path: written whole into a file of its own in the
// same folder, flushed to the disk, then renamed over the old one, so a crash, a kill
// or a full disk leaves the old file or the new one, never half of one. false with
// errno set when it could not be done; the old file is then untouched.
bool replace_file(const std::string& path, const std::string& text) {
    // A file the player made read-only stays as it is.
    if (access(path.c_str(), F_OK) == 0 && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    bool done = fchmod(fd, file_mode(path)) == 0 && write_all(fd, text) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done && std::rename(temp.c_str(), path.c_str()) != 0) {
        done = false;
        error = errno;
    }
    if (!done) {
        unlink(temp.c_str());
        errno = error;
        return false;
    }
    sync_folder(path);
    return true;
}

} // namespace

void high_scores_reset() {
    for (auto& e : high_scores) e = ScoreEntry{};
}

void format_score_line(const ScoreEntry& e, char* out) {
    // Every field fits its columns (the chapter is 0..61 in a game, -9..99 from the
    // file), so the line is 40 characters; the wider buffer only keeps the compiler's
    // worst case off the caller's memory.
    char line[48];
    std::snprintf(line, sizeof line, "%05u0 %02d %12s %8s %8s", static_cast<unsigned>(e.score),
                  e.chapter, e.name, e.date, e.time);
    std::memcpy(out, line, 40);
    out[40] = '\0';
}

int16_t load_scores() {
    FILE* f = std::fopen(data_file_path(file_scores), "rb");
    if (!f) {
        message_print(score_file_created);
        for (auto& e : high_scores) e = default_entry;
        return 0;
    }
    char line[line_piece];
    for (auto& e : high_scores) {
        int length = read_line_piece(f, line);
        if (length < 0 || column(line, length, 5) != '0' || column(line, length, 6) != ' ' ||
            column(line, length, 31) != ' ') {
            message_print(score_file_malformed);
            std::fclose(f);
            return 1;
        }
        e.score = column_number(line, length, 0, 5);
        e.chapter = static_cast<int16_t>(column_number(line, length, 7, 9));
        column_text(line, length, 10, 22, e.name);
        column_text(line, length, 23, 31, e.date);
        column_text(line, length, 32, 40, e.time);
    }
    std::fclose(f);
    return 0;
}

void save_scores() {
    std::string text;
    for (const auto& e : high_scores) {
        char line[41];
        format_score_line(e, line);
        text += line;
        text += "\r\n";
    }
    // The table in memory is already the new one; the game goes on either way.
    const std::string path = data_file_path(file_scores);
    if (!replace_file(path, text))
        std::fprintf(stderr, "zelb: %s: cannot be written: %s\n", path.c_str(),
                     std::strerror(errno));
}
