// Loading the window backend's module when a window is asked for, and passing the
// host's calls on to the table the module gives.
#include "window_module.h"

#include <dlfcn.h>

#include "host/files/program_dir.h"

namespace {

std::string started_as;
HostBackend loaded{};

bool open_loaded(const HostOptions& options, std::string& error) {
    if (!loaded.name) {
        // The module comes from the program's own folder, never from a search path.
        program_dir_set(program_path_found(started_as));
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
        // Kept loaded to the end of the run: its hooks are called until the exit.
        HostBackend table{};
        entry(&table);
        if (!table.name) table.name = "window";
        loaded = table;
    }
    return !loaded.open || loaded.open(options, error);
}

void poll_loaded(std::vector<InputEvent>& out, uint64_t frame) {
    if (loaded.poll_input) loaded.poll_input(out, frame);
}

void present_loaded() {
    if (loaded.present) loaded.present();
}

void sleep_loaded(uint64_t earliest_ns, uint64_t due_ns) {
    if (loaded.sleep_until_ns) loaded.sleep_until_ns(earliest_ns, due_ns);
}

void shutdown_loaded() {
    if (loaded.shutdown) loaded.shutdown();
}

bool controller_loaded() {
    return loaded.controller_connected && loaded.controller_connected();
}

void flush_loaded() {
    if (loaded.flush_storage) loaded.flush_storage();
}

} // namespace

HostBackend window_module_backend(const std::string& program_path) {
    started_as = program_path;
    HostBackend b{};
    b.name = "window";
    b.open = open_loaded;
    // The window is paced by the real clock; the module's table says so too, and
    // nothing reads this before the open has loaded it.
    b.real_time_paced = true;
    b.poll_input = poll_loaded;
    b.present = present_loaded;
    b.sleep_until_ns = sleep_loaded;
    b.shutdown = shutdown_loaded;
    b.controller_connected = controller_loaded;
    b.flush_storage = flush_loaded;
    return b;
}
