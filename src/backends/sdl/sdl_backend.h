// The window backend: an SDL window that shows the composed picture at the
// original monitor's shape, takes keyboard and game controller input, and sound.
#pragma once
#include "host/host_backend.h"

// The window's backend table; its open takes the window settings from the host
// options and fails with a message when no display is there.
HostBackend sdl_backend();
