// Input changes, frame by frame: what the host delivers at a vertical sync, what an
// input script asks for and what a replay holds. All three feed the same machine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class InputKind : uint8_t {
    key_down, // scan, chr: the key goes down and its character enters the buffer
    key_up,   // scan
    chr,      // scan, chr: a typed character entering the buffer by itself
    joystick, // lines: the joystick lines now held (active high)
    quit,     // the run ends here (window closed, end of a script)
};

struct InputEvent {
    uint64_t frame; // vertical sync at which it applies (1 = the first)
    InputKind kind;
    uint8_t scan;
    uint8_t chr;
    uint8_t lines;
};

// Options that change play, kept in a replay.
struct ReplayHeader {
    int version = 1;
    std::vector<std::string> game_args; // the game's own options (/J, /B, /Dn)
    std::string start_time;             // YYYY-MM-DDTHH:MM:SS
    bool controller = false;            // a game controller was connected at start
    uint64_t end_frame = 0; // the last frame recorded; without an end line, the last input's
};

struct InputScript {
    std::vector<InputEvent> events; // in frame order
    bool controller = false;
    uint64_t end_frame = 1; // the cursor after the last line: the run ends there
};

// Parse an input script or a replay. On failure returns false with error set to
// "FILE:LINE: what is wrong".
bool load_input_script(const std::string& path, InputScript& out, std::string& error);
bool load_replay(const std::string& path, ReplayHeader& header, std::vector<InputEvent>& events,
                 std::string& error);

// A game option as one word of a replay's args line, read back byte for byte by
// split_replay_words: as it is when it holds only printable characters other than
// '"', '#' and '\\'; otherwise in double quotes with \" \\ \t \n \r and \xHH escapes.
std::string replay_word(const std::string& option);
// The words of a line, quotes and escapes undone, up to a '#' outside quotes. False
// with what is wrong at a broken quote or escape.
bool split_replay_words(const std::string& line, std::vector<std::string>& words,
                        std::string& error);

// Writing a replay while the game runs.
bool replay_record_open(const std::string& path, const ReplayHeader& header, std::string& error);
void replay_record_frame(const std::vector<InputEvent>& events);
// Ends the replay at last_frame; false with the system's reason when it could not be
// written whole (a full disk).
bool replay_record_close(uint64_t last_frame, std::string& reason);

// Key names of scripts and replays ("RETURN", "A", "KP7", "UP", ...) and scan codes.
int scan_code_by_name(const std::string& name); // -1 if unknown
const char* scan_code_name(uint8_t scan);       // nullptr if unnamed
// Character a key types by itself on the reference keyboard (shift: shifted).
uint8_t key_default_char(uint8_t scan, bool shift);
