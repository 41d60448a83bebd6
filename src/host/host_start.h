// Bringing the hardware and the host up for a run on a backend, as host options ask.
#pragma once
#include <string>

#include "host_backend.h"
#include "host_options.h"

// Power-on state of every chip and host part, the chosen backend, the input source
// (live, script or replay), the start time and the files. False with a message.
bool host_start(const HostOptions& options, const HostBackend& backend,
                const std::string& program_path, std::string& error);
