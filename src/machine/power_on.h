// One power-on for every program, tool and test: the machine's components at their
// start values on the chosen backend, then the game-wide state, input and frame counter.
#pragma once
#include <string>

#include "platform/host.h"

// Returns false with a message when the host options cannot be honoured.
bool machine_power_on(const HostOptions& options, const HostBackend& backend,
                      const std::string& program_path, std::string& error);
