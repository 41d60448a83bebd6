// zelb's life around the game: host options first (bad ones end with status 2
// before anything starts), the machine brought up on the chosen backend, the
// replay's own game options in place of the command line's, then the game.
#include "zelb_main.h"
#include "play/chapter_state.h"

#include <cstdio>

#include "host/files/program_dir.h"
#include "host/run_end.h"
#include "machine/power_on.h"
#include "play/game_reset.h"

int zelb_main(int argc, char** argv, DisplayBackendChooser display) {
    HostOptions options;
    std::vector<std::string> game_args;
    std::string error;
    // The usage points to the documents where this program's install keeps them.
    program_dir_set(program_path_found(argc > 0 ? argv[0] : ""));
    if (!parse_host_options(argc, argv, chapter_count, options, game_args, error)) {
        std::fprintf(
            stderr, "zelb: %s\n%s", error.c_str(),
            host_usage(chapter_count, doc_file("INPUT.md"), doc_file("SETTINGS.md")).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(host_usage(chapter_count, doc_file("INPUT.md"), doc_file("SETTINGS.md")).c_str(),
                   stdout);
        return 0;
    }
    if (options.version) {
        std::puts("ZELBORAT ver1.23 for Linux, release " ZELB_VERSION);
        return 0;
    }
    if (options.write_settings) {
        std::string path = settings_file_path();
        if (!write_default_settings(path, error)) {
            std::fprintf(stderr, "zelb: %s\n", error.c_str());
            return 1;
        }
        std::printf("zelb: settings written to %s\n", path.c_str());
        return 0;
    }
    // Before the window: a stop asked for by a signal takes the game's own shutdown.
    host_signals_install();
    // Only the window has keys, a speaker and a size to set: a headless run stays a
    // pure function of its input, whatever the player's file says.
    if (!options.headless) take_player_settings(options);
    HostBackend backend = headless_backend();
    if (!options.headless) {
        if (!display(argc > 0 ? argv[0] : "", backend, error)) {
            std::fprintf(stderr, "zelb: %s\n", error.c_str());
            return 2;
        }
        if (!backend.open) backend = headless_backend();
    }
    if (backend.open && !backend.open(options, error)) {
        std::fprintf(stderr, "zelb: %s\n", error.c_str());
        return 2;
    }
    if (!machine_power_on(options, backend, game_args.empty() ? "zelb" : game_args[0], error)) {
        std::fprintf(stderr, "zelb: %s\n", error.c_str());
        if (backend.shutdown) backend.shutdown();
        return 2;
    }
    game_reset();
    // The end of a script ends the run there, as a quit would: a run of the program
    // always has an end (the tests' machines run on past their scripts).
    if (run_session.script_end_frame)
        pump_add_input({run_session.script_end_frame, InputKind::quit, 0, 0, 0});
    int start_chapter = options.start_chapter;
    if (run_session.replaying) {
        // A replay brings its own options; a chapter start among them is the host's.
        game_args.resize(1);
        start_chapter = 0;
        for (const auto& a : run_session.replay_header.game_args) {
            if (int c = chapter_from_option(a, chapter_count))
                start_chapter = c;
            else
                game_args.push_back(a);
        }
    }
    std::string used = "args";
    for (size_t i = 1; i < game_args.size(); i++) used += " " + replay_word(game_args[i]);
    trace_note(used);
    if (!options.record_file.empty()) {
        std::vector<std::string> play_args(game_args.begin() + (game_args.empty() ? 0 : 1),
                                           game_args.end());
        if (start_chapter) play_args.push_back(chapter_option(start_chapter));
        if (!host_begin_recording(play_args, error)) {
            std::fprintf(stderr, "zelb: %s\n", error.c_str());
            run_end_finish();
            return 2;
        }
    }
    int code;
    try {
        code = run_game(game_args, start_chapter);
    } catch (const RunEnd& end) {
        std::fflush(stdout); // what the game printed comes before the host's last words
        code = end.status;
    }
    // The game's own end stands; an ending that says all went well does not, when an
    // output asked for is missing or cut short.
    if (!run_end_finish() && code == 0) code = status_outputs_not_written;
    return code;
}
