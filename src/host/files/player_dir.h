// Where the files the game writes (zelb.scr, F12 pictures) go: beside the program
// when its folder can be written, as a build from source has it, else in the player's
// own folder, $XDG_DATA_HOME/zelborat/ (~/.local/share/zelborat/ when it is unset).
#pragma once
#include <string>

// The player's own folder as the environment names it, ending in '/'; empty when
// neither XDG_DATA_HOME (an absolute path) nor HOME says where it is.
std::string player_dir_from(const char* xdg_data_home, const char* home);

// The folder to write the player's files in instead of program_folder (which ends in
// '/', or is empty for the current folder): program_folder itself while it can be
// written (or is not there at all: the write then fails and says why), else the
// player's own folder, made here when it is missing. When the player has no such
// folder, or it cannot be made, program_folder it is, and the write fails there with
// its reason.
std::string player_folder_to_write(const std::string& program_folder);

// The file to write in place of program_file (a path in the program's folder): the
// file of the same name in the folder player_folder_to_write gives, except that a
// program_file the player may write (a table shared by every player of the machine,
// in a folder they may not write) is written where it is.
std::string player_file_to_write(const std::string& program_file);

// The file to read for program_file: the player's own copy when the table is the
// player's own (as player_file_to_write decides) and there is one, else program_file
// itself, which then gives the player's first table.
std::string player_file_to_read(const std::string& program_file);
