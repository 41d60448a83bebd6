// Where the game's data files live: the table of their names and the one path
// buffer, holding the program's directory up to path_tail, in which a path is built.
#pragma once
#include <cstddef>
#include <string>

// Indices into data_file_names.
enum DataFile {
    file_panic = 0,
    file_scores,
    file_chapters,
    file_music,
    file_effects,
    file_font,
    file_picture
};

extern const char* const data_file_names[7];
extern std::string path_buffer; // the program's directory, then the file in use
extern size_t path_tail;        // just after the directory

// Builds the path of a data file at path_tail; valid until the next call.
const char* data_file_path(DataFile f);
