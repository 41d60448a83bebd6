// Where the files the game writes (zelb.scr, F12 pictures) go: beside the program in a
// build whose folder the player may write, else in the player's own folder,
// $XDG_DATA_HOME/zelborat/ (~/.local/share/zelborat/ when it is unset).
#pragma once
#include <string>

// The player's own folder as the environment names it, ending in '/'; empty when
// neither XDG_DATA_HOME (an absolute path) nor HOME says where it is.
std::string player_dir_from(const char* xdg_data_home, const char* home);

// The folder to write the player's files in instead of program_folder (which ends in
// '/', or is empty for the current folder). For an installed game always the player's
// own folder, made here when it is missing, whoever the player is (root too); empty
// when the player has none, as nothing is ever written into an installed game's
// folders. For a build: program_folder itself while it can be written (or is not
// there at all: the write then fails and says why), else the player's own folder;
// program_folder when the player has none or it cannot be made, so that the write
// fails there with its reason.
std::string player_folder_to_write(const std::string& program_folder, bool installed);

// The file to write in place of program_file (a path in the data folder): the file of
// the same name in the folder player_folder_to_write gives; empty when that is empty.
// A table in the data folder is never written in place once the player's folder is
// used, whoever may write it: it is only the first table a new player starts from.
std::string player_file_to_write(const std::string& program_file, bool installed);

// The file to read for program_file: the player's own copy when the player's folder
// is used (as player_file_to_write decides) and there is one, else program_file
// itself, which then gives the player's first table when there is one.
std::string player_file_to_read(const std::string& program_file, bool installed);

// The folder the F12 pictures are written to: the program's folder, or where that is
// closed to the player or the game is installed the player's own (as for zelb.scr).
std::string player_folder();
// The same for this run's game, installed or not as program_dir.h found it.
std::string player_file_to_write(const std::string& program_file);
std::string player_file_to_read(const std::string& program_file);

// Why player_folder_to_write has no folder for an installed game, for its message.
inline constexpr char player_folder_missing[] =
    "the player has no folder of their own (neither XDG_DATA_HOME nor HOME is set)";
