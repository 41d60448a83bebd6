// Where the program lies: the one folder the programs come from (zelbpic, the window
// module), the folder of the data files, and whether the two make an installed game.
#pragma once
#include <cstddef>
#include <string>

// Length of the directory part of a program path (0 when it names no directory).
inline size_t program_dir_length(const std::string& program_path) {
    size_t sep = program_path.find_last_of("/\\");
    return sep == std::string::npos ? 0 : sep + 1;
}

// The path of the program file itself, from the path it was started by:
// - a path without a separator was found through PATH (or is empty), so the running
//   program tells where it lies (/proc/self/exe);
// - a path that names a symbolic link: the file the link finally names;
// - any other path as it is.
std::string program_path_found(const std::string& started_as);
// This run's program folder: everything of program_path up to the later of its last
// '/' and its last '\' (empty: the current folder). Callers hand it the path found.
// The data folder and the layout are decided here too (data_dir_for).
void program_dir_set(const std::string& program_path);
const std::string& program_dir();

// The data files' folder for a program folder, ending in '/' (or empty, the current
// folder), and whether that makes an installed game:
// - the program folder itself when it holds the chapters (zelb.dat): a build, or any
//   folder that carries the whole game; not installed;
// - else the installed data folder that the build names from the program folder
//   (<prefix>/share/games/zelborat/ for <prefix>/lib/games/zelborat/) when it holds
//   them: installed;
// - else the program folder, whose missing files the game then names; not installed.
struct DataLayout {
    std::string data_dir;
    bool installed = false;
};
DataLayout data_layout_for(const std::string& program_folder);
// This run's data folder, and whether the game is installed: an installed game never
// writes beside its program or its data, whoever runs it (root too).
const std::string& data_dir();
bool program_installed();
// Where a player reads one of this run's documents (INPUT.md, SETTINGS.md): in the
// installed documents' folder for an installed game (compressed, where it is kept so),
// else in the source's docs/ folder.
std::string doc_file(const std::string& name);
