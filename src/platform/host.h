// The host side of the machine in one include, for the programs, tools and tests
// above the platform: options, backends, the run session and the frame pump.
#pragma once
#include "frame_pump.h"
#include "headless/headless_backend.h"
#include "host_backend.h"
#include "host_options.h"
#include "run_session.h"
#include "screenshot.h"
