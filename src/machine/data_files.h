// Where the game's data files lie: in the data folder (host/files/program_dir.h),
// zelbpic beside the program, each path built just before the file is opened.
#pragma once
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

// Finds the program folder from the program path (the host's one rule).
void find_program_directory(const std::string& program_path);
// The folder found (empty when it is the current folder).
std::string program_directory();
// The path of a data file; valid until the next call.
const char* data_file_path(DataFile f);
