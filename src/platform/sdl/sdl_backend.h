// The window backend: an SDL window that shows the composed picture at the
// original monitor's shape, takes keyboard and game controller input, and sound.
#pragma once
#include <string>

#include "platform/host_backend.h"
#include "platform/host_options.h"

// The backend for host_start; window settings come from the host options.
HostBackend sdl_backend();
// Opens the window (and audio); false with a message when no display is there.
bool sdl_open(const HostOptions& options, std::string& error);
