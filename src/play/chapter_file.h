// The chapter file zelb.dat: one header line a chapter and one "#" line a wall,
// found by searching the whole file from its beginning for every lookup, the first
// matching line winning, with the number rules of the game's scanf.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// A header line: chapter, the object counts, the field's forces and the walls.
struct ChapterHeader {
    int16_t chapter;
    int16_t small_count, medium_count, large_count;
    int16_t gravity_x, gravity_y;
    int16_t force_strength;
    int16_t force_cell_x, force_cell_y; // in 16-pixel cells
    int16_t wall_count;                 // 0..9; below 0 no walls
};
constexpr int header_fields = 10;

// A wall line: "#" chapter, wall number, kind (1 hard), first and last cells.
struct WallRecord {
    int16_t chapter, wall_number;
    int16_t kind;
    int16_t first_x, first_y, last_x, last_y; // cells, the last ones inclusive
};
constexpr int wall_fields = 7;

// The wall table holds this many.
constexpr int16_t max_chapter_walls = 9;

// A line is read in pieces of at most this many characters, each taken as a line.
constexpr int piece_chars = 254;

// Numbers as "%d,%d,..." reads them into up to count fields: blanks before a
// number, a single comma between numbers, anything after the last one ignored,
// each number kept in 16 bits. A field is written only when its number was read.
// Returns how many were read, or -1 when the text ends before any number (a blank
// piece).
int16_t scan_numbers(const char* text, int16_t* fields, int count);
int16_t scan_header(const char* text, ChapterHeader& record);
int16_t scan_wall(const char* text, WallRecord& record); // text after the "#"

// The file read in pieces, in the host's stand-in for text mode (CR LF is a line
// end, ^Z the end of the file). line is the number of the line the piece belongs to.
struct ChapterFileReader {
    FILE* file;
    int32_t line;
    bool at_line_start;
    char piece[piece_chars + 1];
};
void reader_start(ChapterFileReader& reader, FILE* file);
bool read_piece(ChapterFileReader& reader); // false at the end of the file

// How a search ended; line is where (the matching line, the faulty line, or the
// last line read at the end of the file).
enum class SearchEnd : int16_t {
    found,
    no_file,     // the file cannot be opened
    end_of_file, // no matching line
    blank_line,  // header search: a piece with no number at all
    empty_wall,  // wall search: a "#" with no number after it
};
struct SearchResult {
    SearchEnd end;
    int32_t line;
};
SearchResult find_chapter_header(const char* path, int16_t chapter, ChapterHeader& record);
SearchResult find_wall(const char* path, int16_t chapter, int16_t wall_number, WallRecord& record);

// What a search's fault was, for a person editing the file ("" when found).
std::string search_problem(const SearchResult& result, int16_t chapter, int16_t wall_number);

// The game's reads of zelb.dat in the program's directory. read_chapter_header
// leaves chapter 0 in the record when there is no such chapter (no file, no
// header line before the file ends, chapter 0 asked for). Everything else wrong
// (a blank line in the header search, a wall count above 9, a wall line that is
// missing or has no number, the file gone when a wall is read) is a broken
// chapter file and ends the run.
// A missing wall line is named at the chapter's header line, whose count asks for it.
void read_chapter_header(int16_t chapter, ChapterHeader& record);
void read_wall(int16_t chapter, int16_t wall_number, WallRecord& record);

// The line for standard error when the last header search ran to the end of the
// file without finding its chapter ("" otherwise): the game then ends with its
// missing-data message, and this line tells a modder where the file stopped.
const std::string& chapter_file_note();
void chapter_file_reset();
