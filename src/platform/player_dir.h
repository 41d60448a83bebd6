// Where the files the game writes (zelb.scr, F12 pictures) go: beside the program
// when its folder can be written, as a build from source has it, else in the player's
// own folder, $XDG_DATA_HOME/zelborat/ (~/.local/share/zelborat/ when it is unset).
#pragma once
#include <string>

// The player's own folder as the environment names it, ending in '/'; empty when
// neither XDG_DATA_HOME (an absolute path) nor HOME says where it is.
std::string player_dir_from(const char* xdg_data_home, const char* home);

// The file to write in place of program_file (a path in the program's folder): the
// same path while that folder can be written (or is not there at all), else the file
// of the same name in the player's own folder, made here when it is missing. When the
// player has no such folder, or it cannot be made, program_file it is, and the write
// fails with its reason.
std::string player_file_to_write(const std::string& program_file);

// The file to read for program_file: the player's own copy once there is one (the
// program folder cannot be written), else program_file itself, which then gives the
// player's first table.
std::string player_file_to_read(const std::string& program_file);
