// One power-on for every program, tool and test: the machine's components at their
// start values on the chosen backend, then the game-wide state, input, frame counter,
// console, messages and saved screens. The states above the machine (display, sound,
// play) are put back by game_reset (play/game_reset.h), which comes next.
#pragma once
#include <string>

#include "host/host.h"

// Returns false with a message when the host options cannot be honoured.
bool machine_power_on(const HostOptions& options, const HostBackend& backend,
                      const std::string& program_path, std::string& error);
