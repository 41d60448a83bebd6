// The host's own options (long options with --, taken out before the game's own)
// and the local time a run starts at.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HostOptions {
    bool headless = false;
    std::string input_file;  // --input
    std::string record_file; // --record
    std::string replay_file; // --replay
    std::string screenshot_file;
    std::string wav_file;
    std::string trace_file;  // --trace: machine input state at every frame
    std::string start_time;  // --start-time
    uint64_t max_frames = 0; // 0 = no limit
    int window_scale = -1;   // 0 = fit the desktop, -1 = not given (the settings say)
    bool fullscreen = false;
    bool square_pixels = false;
    int volume = -1; // --volume, 0..100; -1: as the settings file says (100 without one)
    bool write_settings = false; // --write-settings: write the settings file and end
    int start_chapter = 0;       // --chapter: a game starts there at once (0: normal play)
    bool help = false;
    bool version = false;
};

// Split the command line: host options (long options with --) are taken out, the
// rest is left for the game in order, the program path first. Returns false with
// a message for a bad host option or value. chapters: how many the game has, the
// highest --chapter.
bool parse_host_options(int argc, char** argv, int chapters, HostOptions& options,
                        std::vector<std::string>& game_args, std::string& error);
// --help: the game's options, then one entry a host option; it points to the
// documents of the input scripts and of the settings file at the paths given.
std::string host_usage(int chapters, const std::string& input_doc, const std::string& settings_doc);
// The option that starts a game at a chapter, as a replay records it among the
// game's own options ("--chapter=N"), and its reading (0 when arg is not it, or not
// one of the game's chapters).
std::string chapter_option(int chapter);
int chapter_from_option(const std::string& arg, int chapters);

// Parse YYYY-MM-DDTHH:MM:SS into seconds since 1970 (read as local time).
bool parse_start_time(const std::string& text, int64_t& seconds);
// The local time of now as seconds since 1970 (as local) and as YYYY-MM-DDTHH:MM:SS.
void local_time_now(int64_t& seconds, std::string& text);
