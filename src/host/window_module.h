// The window backend lives in a module of its own beside the program (zelb_window.so),
// loaded only when a window opens, so that a headless run never maps SDL.
#pragma once
#include <string>

#include "host_backend.h"

// The module's file name in the program folder, and the one name it exports: a C
// function that fills in the window's backend table.
inline constexpr const char* window_module_file = "zelb_window.so";
inline constexpr const char* window_module_entry = "zelb_window_backend";
using WindowModuleEntry = void (*)(HostBackend* out);

// Loads the module from the folder of the program started as program_path (found as
// program_dir finds it) and gives its table, which the host then calls directly; a
// missing or broken module is false with a message that names it. The module stays
// loaded to the end of the run.
bool window_module_load(const std::string& program_path, HostBackend& backend, std::string& error);
