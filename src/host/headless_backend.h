// The backend of a run without a window: no picture, no input of its own, and
// machine time that owes nothing to the real clock.
#pragma once
#include "host_backend.h"

HostBackend headless_backend();
