// The host side of the machine in one include, for the programs, tools and tests
// above the host: options, backends, the start of a run, the run session, the
// frame pump and the monitor's picture.
#pragma once
#include "frame_pump.h"
#include "headless_backend.h"
#include "host/input/key_map.h"
#include "host/output/screenshot.h"
#include "host_backend.h"
#include "host_options.h"
#include "host_signals.h"
#include "host_start.h"
#include "run_session.h"
#include "trace.h"
