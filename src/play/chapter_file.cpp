// The chapter file read as the game's text-mode scanf reads it: pieces of at most
// 254 characters, fields written only by numbers actually read, the search from
// the top for every lookup. Where the original searched on past the end of the
// file for ever, the search stops there. A lookup made before in the same version of
// the file is answered as it was then.
#include "chapter_file.h"
#include "host/files/host_files.h"

#include <cctype>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "chapter_file_error.h"
#include "machine/data_files.h"

namespace {

bool is_blank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Where a search that read no more stopped: the end of the file, or a file that
// could be opened but not read (a folder), which is as good as none.
SearchEnd search_end(const ChapterFileReader& reader) {
    return std::ferror(reader.file) ? SearchEnd::no_file : SearchEnd::end_of_file;
}

// The answers of the lookups made in one version of the file: a search reads nothing
// but the file and the record it is given, so the same search in the same version
// finds the same. Only a version whose stamp is settled is kept (a later write is
// sure to change it), and only a search during which the stamp stood still.
struct KeptLookup {
    int16_t in[header_fields];
    int16_t out[header_fields];
    SearchResult result;
};
struct KeptFile {
    std::string path;
    FileStamp stamp;
    std::unordered_map<uint64_t, std::vector<KeptLookup>> lookups;
    size_t count = 0;
};
KeptFile kept_file;
constexpr size_t most_kept_lookups = 4096;

uint64_t lookup_key(int16_t chapter, int32_t wall_number) {
    return static_cast<uint64_t>(static_cast<uint16_t>(chapter)) << 32 |
           static_cast<uint32_t>(wall_number);
}
constexpr int32_t header_lookup = -1 - 65536; // no wall number is this

template <class Record> void record_fields(const Record& r, int16_t* fields) {
    static_assert(sizeof(Record) <= sizeof(int16_t) * header_fields);
    std::memset(fields, 0, sizeof(int16_t) * header_fields);
    std::memcpy(fields, &r, sizeof r);
}

// The kept answer to this search of path, if the file is still the version it came from.
template <class Record>
const KeptLookup* kept_answer(const char* path, uint64_t key, const Record& in) {
    KeptFile& k = kept_file;
    if (k.count == 0 || k.path != path) return nullptr;
    FileStamp now;
    if (!file_stamp(path, now) || !now.same_version(k.stamp)) {
        k.lookups.clear();
        k.count = 0;
        return nullptr;
    }
    const auto found = k.lookups.find(key);
    if (found == k.lookups.end()) return nullptr;
    int16_t fields[header_fields];
    record_fields(in, fields);
    for (const KeptLookup& l : found->second)
        if (std::memcmp(l.in, fields, sizeof fields) == 0) return &l;
    return nullptr;
}

// Keeps a search's answer when the file was one settled version all through it.
template <class Record>
void keep_answer(const char* path, const FileStamp& before, std::FILE* file, uint64_t key,
                 const Record& in, const Record& out, const SearchResult& result) {
    FileStamp after;
    if (!before.settled || !file_stamp(file, after) || !after.same_version(before)) return;
    KeptFile& k = kept_file;
    if (k.path != path || !k.stamp.same_version(before) || k.count >= most_kept_lookups) {
        k.path = path;
        k.stamp = before;
        k.lookups.clear();
        k.count = 0;
    }
    KeptLookup l{};
    record_fields(in, l.in);
    record_fields(out, l.out);
    l.result = result;
    k.lookups[key].push_back(l);
    k.count++;
}

template <class Record> void answer_record(const KeptLookup& l, Record& record) {
    std::memcpy(&record, l.out, sizeof record);
}

} // namespace

int16_t scan_numbers(const char* text, int16_t* fields, int count) {
    const char* p = text;
    int16_t read = 0;
    for (int i = 0; i < count; i++) {
        if (i > 0) {
            // A literal comma: no blank may stand before it.
            if (*p != ',') break;
            p++;
        }
        while (*p && is_blank(*p)) p++;
        if (*p == 0) return read == 0 ? int16_t{-1} : read;
        const char* q = p;
        bool negative = false;
        if (*q == '-' || *q == '+') negative = *q++ == '-';
        if (!is_digit(*q)) break;
        // The game's int is 16 bits: a longer number keeps its low 16 bits.
        uint16_t v = 0;
        while (is_digit(*q)) v = static_cast<uint16_t>(v * 10 + (*q++ - '0'));
        fields[i] = static_cast<int16_t>(negative ? static_cast<uint16_t>(-v) : v);
        read++;
        p = q;
    }
    return read;
}

int16_t scan_header(const char* text, ChapterHeader& record) {
    int16_t f[header_fields] = {record.chapter,        record.small_count,  record.medium_count,
                                record.large_count,    record.gravity_x,    record.gravity_y,
                                record.force_strength, record.force_cell_x, record.force_cell_y,
                                record.wall_count};
    const int16_t n = scan_numbers(text, f, header_fields);
    record = ChapterHeader{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]};
    return n;
}

int16_t scan_wall(const char* text, WallRecord& record) {
    int16_t f[wall_fields] = {record.chapter, record.wall_number, record.kind,  record.first_x,
                              record.first_y, record.last_x,      record.last_y};
    const int16_t n = scan_numbers(text, f, wall_fields);
    record = WallRecord{f[0], f[1], f[2], f[3], f[4], f[5], f[6]};
    return n;
}

void reader_start(ChapterFileReader& reader, FILE* file) {
    reader.file = file;
    reader.line = 0;
    reader.at_line_start = true;
    reader.piece[0] = 0;
}

bool read_piece(ChapterFileReader& reader) {
    int n = 0;
    while (n < piece_chars) {
        // Only this thread reads the file: no lock taken a character.
        int c = getc_unlocked(reader.file);
        if (c == EOF) break;
        if (c == 0x1A) { // ^Z ends a text file; nothing after it is read
            std::fseek(reader.file, 0, SEEK_END);
            break;
        }
        if (c == '\r') {
            const int d = getc_unlocked(reader.file);
            if (d == '\n')
                c = '\n';
            else if (d != EOF)
                std::ungetc(d, reader.file);
        }
        reader.piece[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (n == 0) return false;
    reader.piece[n] = 0;
    if (reader.at_line_start) reader.line++;
    reader.at_line_start = reader.piece[n - 1] == '\n';
    return true;
}

SearchResult find_chapter_header(const char* path, int16_t chapter, ChapterHeader& record) {
    record.chapter = 0;
    // Chapter 0 is the search's own "nothing found", so it is never looked for.
    if (chapter == 0) return {SearchEnd::end_of_file, 0};
    const uint64_t key = lookup_key(chapter, header_lookup);
    if (const KeptLookup* l = kept_answer(path, key, record)) {
        answer_record(*l, record);
        return l->result;
    }
    const ChapterHeader in = record;
    FILE* f = open_data_file(path);
    if (!f) return {SearchEnd::no_file, 0};
    FileStamp before;
    const bool stamped = file_stamp(f, before);
    ChapterFileReader reader;
    reader_start(reader, f);
    SearchResult result{SearchEnd::found, 0};
    while (record.chapter != chapter) {
        if (!read_piece(reader)) {
            record.chapter = 0;
            result = {search_end(reader), reader.line};
            break;
        }
        const char first = reader.piece[0];
        if (first == ';' || first == '#') continue;
        if (scan_header(reader.piece, record) < 0) {
            result = {SearchEnd::blank_line, reader.line};
            break;
        }
        result.line = reader.line;
    }
    if (stamped) keep_answer(path, before, f, key, in, record, result);
    std::fclose(f);
    return result;
}

SearchResult find_wall(const char* path, int16_t chapter, int16_t wall_number, WallRecord& record) {
    record.chapter = record.wall_number = 0;
    const uint64_t key = lookup_key(chapter, wall_number);
    if (const KeptLookup* l = kept_answer(path, key, record)) {
        answer_record(*l, record);
        return l->result;
    }
    const WallRecord in = record;
    FILE* f = open_data_file(path);
    if (!f) return {SearchEnd::no_file, 0};
    FileStamp before;
    const bool stamped = file_stamp(f, before);
    ChapterFileReader reader;
    reader_start(reader, f);
    SearchResult result{SearchEnd::found, 0};
    while (record.chapter != chapter || record.wall_number != wall_number) {
        if (!read_piece(reader)) {
            result = {search_end(reader), reader.line};
            break;
        }
        if (reader.piece[0] != '#') continue;
        if (scan_wall(reader.piece + 1, record) < 0) {
            result = {SearchEnd::empty_wall, reader.line};
            break;
        }
        result.line = reader.line;
    }
    if (stamped) keep_answer(path, before, f, key, in, record, result);
    std::fclose(f);
    return result;
}

std::string search_problem(const SearchResult& result, int16_t chapter, int16_t wall_number) {
    const std::string c = std::to_string(chapter), w = std::to_string(wall_number);
    const std::string what =
        wall_number == 0 ? "the header of chapter " + c : "wall " + w + " of chapter " + c;
    switch (result.end) {
    case SearchEnd::found: return "";
    case SearchEnd::no_file: return "cannot be opened to read " + what;
    case SearchEnd::end_of_file:
        return wall_number == 0 ? "the file ends without a header line for chapter " + c
                                : "the file ends without the wall line #" + c + "," + w;
    case SearchEnd::blank_line:
        return "blank line in the search for " + what +
               " (only ';' comments, '#' wall lines "
               "and header lines may stand before it)";
    case SearchEnd::empty_wall: return "no number after '#', in the search for " + what;
    }
    return "";
}

namespace {
// Set by the last header search that ran to the end of a file it could open.
std::string missing_header_note;

std::string file_and_line(const char* path, int32_t line) {
    std::string where = path;
    if (line > 0) where += ":" + std::to_string(line);
    return where;
}

[[noreturn]] void broken_file(const char* path, const SearchResult& result,
                              const std::string& problem) {
    chapter_file_error(file_and_line(path, result.line) + ": " + problem);
}
} // namespace

void chapter_file_reset() {
    missing_header_note.clear();
}

const std::string& chapter_file_note() {
    return missing_header_note;
}

void read_chapter_header(int16_t chapter, ChapterHeader& record) {
    const char* path = data_file_path(file_chapters);
    const SearchResult result = find_chapter_header(path, chapter, record);
    missing_header_note.clear();
    // Chapter 0 (after the last chapter) is never in the file: no fault of the file's.
    if (result.end == SearchEnd::end_of_file && chapter != 0)
        missing_header_note =
            file_and_line(path, result.line) + ": " + search_problem(result, chapter, 0);
    if (result.end == SearchEnd::blank_line)
        broken_file(path, result, search_problem(result, chapter, 0));
    if (result.end == SearchEnd::found && record.wall_count > max_chapter_walls)
        broken_file(path, result,
                    "chapter " + std::to_string(chapter) + " counts " +
                        std::to_string(record.wall_count) + " walls, at most " +
                        std::to_string(max_chapter_walls) + " fit in the field's wall table");
}

void read_wall(int16_t chapter, int16_t wall_number, WallRecord& record) {
    const char* path = data_file_path(file_chapters);
    SearchResult result = find_wall(path, chapter, wall_number, record);
    if (result.end == SearchEnd::end_of_file) {
        // The line to mend is the chapter's header, whose count asks for this wall.
        ChapterHeader header{};
        const SearchResult h = find_chapter_header(path, chapter, header);
        if (h.end == SearchEnd::found) result.line = h.line;
    }
    if (result.end != SearchEnd::found)
        broken_file(path, result, search_problem(result, chapter, wall_number));
}
