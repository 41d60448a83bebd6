// The game's own command line (/J, /B, /Dn) and the program directory from which
// every data-file path is built.
#pragma once
#include <string>
#include <vector>

#include "machine/data_files.h"

// Sets step_frames 3 and sound_off 0, then reads the options into game (step_frames, sound_off,
// joystick_in_use); args[0] is the program path, the rest are the game's own arguments in order.
void parse_game_options(std::vector<std::string> args);
