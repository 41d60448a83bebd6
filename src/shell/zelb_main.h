// The program zelb from its command line to its exit code, over the backend its main
// chose (the headless one is chosen by --headless).
#pragma once
#include "host/host.h"

// How a program's main gives the backend of a run with a display, once the options
// are read (never for --headless): its table, or false with a message.
using DisplayBackendChooser = bool (*)(const std::string& program_path, HostBackend& backend,
                                       std::string& error);
// display: the chooser of the program's main; a chosen table without open runs headless.
int zelb_main(int argc, char** argv, DisplayBackendChooser display);
// The game itself, once the machine is up: start-up, game flow, shutdown.
// start_chapter 1..60 skips the opening and the title for a game there (0: normal play).
int run_game(const std::vector<std::string>& game_args, int start_chapter = 0);
