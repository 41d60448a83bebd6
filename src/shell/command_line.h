// The game's own command line (/J, /B, /Dn) and the program directory from which
// every data-file path is built.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The game's data files, by their index in its table of names.
enum DataFile {
    file_panic = 0,
    file_scores,
    file_chapters,
    file_music,
    file_effects,
    file_font,
    file_picture
};

// Sets step_frames 3 and sound_off 0, then reads the options into game (step_frames, sound_off,
// joystick_in_use); args[0] is the program path, the rest are the game's own arguments in order.
void parse_game_options(std::vector<std::string> args);
// Finds the program directory from the program path.
void find_program_directory(const std::string& program_path);
// The directory found (empty when the path named none).
std::string program_directory();
// The path of a data file in the program directory; valid until the next call.
const char* data_file_path(DataFile f);
