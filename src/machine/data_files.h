// Where the game's data files lie: the program's directory in one path buffer, and
// the path of each data file built there just before the file is opened.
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

// Finds the program directory from the program path.
void find_program_directory(const std::string& program_path);
// The directory found (empty when the path named none).
std::string program_directory();
// Builds the path of a data file at path_tail; valid until the next call.
const char* data_file_path(DataFile f);
