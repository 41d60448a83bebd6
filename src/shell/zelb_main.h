// The program zelb from its command line to its exit code, over a given window
// backend (the headless one is chosen by --headless).
#pragma once
#include "platform/host.h"

// open_window: opens the window backend's display; nullptr when only headless runs exist.
int zelb_main(int argc, char** argv, const HostBackend& window_backend,
              bool (*open_window)(const HostOptions&, std::string&));
// The game itself, once the machine is up: start-up, game flow, shutdown.
// start_chapter 1..60 skips the opening and the title for a game there (0: normal play).
int run_game(const std::vector<std::string>& game_args, int start_chapter = 0);
