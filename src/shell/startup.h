// Start-up and shutdown of the game: the data files loaded and the machine set up
// in the game's fixed order, and everything undone again in the reverse order.
#pragma once
#include <string>
#include <vector>

// Start-up steps 1 to 17. 0: the game flow may begin. 1: a fatal failure, its
// message printed and the finished steps undone; the program ends with status 1.
int start_up(const std::vector<std::string>& args);
// The machine put back: hooks, sound, console, graphics, BIOS flag, the saved
// screens. Safe to call after any part of start-up or play, and twice.
void restore_machine();
// The whole shutdown after the game flow: restore_machine, the message for a
// missing zelb.dat, the exit banner, the cursor back and the key buffer emptied.
void shut_down();
