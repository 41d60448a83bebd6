// zelbtool console: the bytes on standard input written to the console of a
// freshly started machine, and its text layer over a black page saved as a PNG.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "machine/console.h"
#include "machine/messages.h"
#include "platform/chargen.h"
#include "platform/host.h"
#include "zelbtool.h"

namespace {

std::string own_path() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "zelbtool";
    path[n] = 0;
    return path;
}

} // namespace

int tool_console(int argc, char** argv) {
    bool as_message = argc == 3 && !std::strcmp(argv[1], "--message");
    if (argc != 2 && !as_message) {
        std::fprintf(stderr, "usage: zelbtool console [--message] OUT.png < BYTES\n"
                             "  --message  also print the bytes on this terminal, as the game's\n"
                             "             messages are\n");
        return 2;
    }
    const char* out = argv[argc - 1];
    HostOptions options;
    options.headless = true;
    std::string error;
    if (!host_start(options, headless_backend(), own_path(), error)) {
        std::fprintf(stderr, "zelbtool console: %s\n", error.c_str());
        return 1;
    }
    chargen_reset();
    chargen.tried = true;
    if (!chargen_load(host.program_dir + chargen_file_name, error)) {
        std::fprintf(stderr, "zelbtool console: %s\n", error.c_str());
        return 1;
    }
    console_reset();
    messages_reset();
    int c;
    while ((c = std::getchar()) != EOF) {
        if (as_message)
            message_put_char(static_cast<uint8_t>(c));
        else
            console_put_char(static_cast<uint8_t>(c));
    }
    if (!host_write_screenshot(out)) {
        std::fprintf(stderr, "zelbtool console: %s: cannot be written\n", out);
        return 1;
    }
    return 0;
}
