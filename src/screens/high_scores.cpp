// zelb.scr: ten lines of 40 fixed columns, read once at start-up and written whole
// after each new entry, through the host's replace of a whole file.
#include "high_scores.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/files/host_files.h"
#include "host/files/player_dir.h"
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
    FILE* f = open_data_file(player_file_to_read(data_file_path(file_scores)).c_str());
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
    const std::string path = player_file_to_write(data_file_path(file_scores));
    if (path.empty()) {
        std::fprintf(stderr, "zelb: the scores cannot be kept: %s\n", player_folder_missing);
        return;
    }
    std::string error;
    if (!replace_file(path, text, error))
        std::fprintf(stderr, "zelb: %s: cannot be written: %s\n", path.c_str(), error.c_str());
}
