// The program zelb from its command line to its exit code, over the backend its main
// chose (the headless one is chosen by --headless).
#pragma once
#include "host/host.h"

// display_backend: the backend the program's main chose for a run with a display;
// --headless, or a table without open, runs headless.
int zelb_main(int argc, char** argv, const HostBackend& display_backend);
// The game itself, once the machine is up: start-up, game flow, shutdown.
// start_chapter 1..60 skips the opening and the title for a game there (0: normal play).
int run_game(const std::vector<std::string>& game_args, int start_chapter = 0);
