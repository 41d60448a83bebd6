// The command line: the input cut at line ends into arguments, read as the host's
// long options and then as the game's own (/J, /B, /Dn).
#include <vector>

#include "fuzz_machine.h"
#include "host/host_options.h"
#include "play/chapter_state.h"
#include "shell/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words = {"zelb"};
    std::string word;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == '\n') {
            words.push_back(word);
            word.clear();
        } else if (data[i] != 0) {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    HostOptions options;
    std::vector<std::string> game_args;
    std::string error;
    if (!parse_host_options(static_cast<int>(words.size()), argv.data(), chapter_count, options,
                            game_args, error))
        return 0;
    fuzz_machine_start();
    parse_game_options(game_args);
    return 0;
}
