// The program zelb from its command line to its exit code, over a given window
// backend (the headless one is chosen by --headless).
#pragma once
#include "platform/host.h"

// open_window: opens the window backend's display; nullptr when only headless runs exist.
int zelb_main(int argc, char** argv, const HostBackend& window_backend,
              bool (*open_window)(const HostOptions&, std::string&));
// The game itself, once the machine is up: start-up, game flow, shutdown.
int run_game(const std::vector<std::string>& game_args);
