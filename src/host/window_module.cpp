// Loading the window backend's module when a window is asked for: its table is the
// run's backend from then on.
#include "window_module.h"

#include <dlfcn.h>

#include "host/files/program_dir.h"

bool window_module_load(const std::string& program_path, HostBackend& backend, std::string& error) {
    // The module comes from the program's own folder, never from a search path.
    program_dir_set(program_path_found(program_path));
    std::string path = program_dir() + window_module_file;
    if (path.find('/') == std::string::npos) path = "./" + path;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        error = std::string("no window can be opened: the window module cannot be loaded: ") +
                (why ? why : path) + " (use --headless to run without one)";
        return false;
    }
    auto entry = reinterpret_cast<WindowModuleEntry>(dlsym(module, window_module_entry));
    if (!entry) {
        error = "no window can be opened: " + path + " is not the window module of zelb " +
                "(use --headless to run without one)";
        dlclose(module);
        return false;
    }
    HostBackend table{};
    entry(&table);
    if (!table.name) table.name = "window";
    backend = table;
    return true;
}
