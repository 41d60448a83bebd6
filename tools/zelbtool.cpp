// zelbtool: the data tool. Builds the game's data files from their sources under
// data/ and renders sheets, songs and screens so that people can judge them.
#include <cstdio>
#include <cstring>

#include "zelbtool.h"

namespace {
struct Command {
    const char* name;
    int (*run)(int argc, char** argv); // argv[0] is the command's name
    const char* usage;
};

// One line a subcommand.
const Command commands[] = {
    {"help", nullptr, "help                 this list"},
};

void usage(FILE* out) {
    std::fputs("usage: zelbtool COMMAND [ARGS]\ncommands:\n", out);
    for (const auto& c : commands) std::fprintf(out, "  %s\n", c.usage);
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help")) {
        usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const auto& c : commands)
        if (c.run && !std::strcmp(argv[1], c.name)) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "zelbtool: unknown command '%s'\n", argv[1]);
    usage(stderr);
    return 2;
}
