// The zelbtool harnesses' one step: the input written as the source file a command
// reads, then the command run on it as the command line would run it.
#pragma once
#include <string>
#include <vector>

#include "fuzz_machine.h"

// Runs tool with argv[0] its name and the rest of args; "IN" stands for the input's
// file (named `name` in the harness folder) and "OUT" for an output file beside it.
inline int run_tool(int (*tool)(int, char**), const std::string& name, const uint8_t* data,
                    size_t size, std::vector<std::string> args) {
    const std::string in = fuzz_file(name, data, size);
    for (auto& a : args) {
        if (a == "IN") a = in;
        if (a == "OUT") a = fuzz_folder() + "out-" + name;
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return tool(static_cast<int>(args.size()), argv.data());
}
