// The player's settings file (zelb.ini in the player's settings folder): the window,
// the volume, pause, and which host keys and controller inputs give the game's keys.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_options.h"

// One line of the [keys] or [controller] section as written: the game's key (or the
// controller's line) and the host's names for what gives it, resolved later against
// the key table (key_map.h), which reports a name it does not know by this line.
struct BindingLine {
    std::string target;             // "UP", "SPACE", ... or "up", "button_1", ...
    std::vector<std::string> names; // host keys or controller inputs, in order
    int line = 0;
};

struct Settings {
    int window_scale = 0; // 0: as large as fits the desktop
    bool fullscreen = false;
    bool square_pixels = false;
    int volume = 100; // percent, at the speaker only
    bool pause_on_focus_loss = true;
    std::vector<std::string> pause_keys{"Pause"};       // host keys that pause
    std::vector<std::string> pause_controller{"Start"}; // controller inputs that pause
    int pause_keys_line = 0, pause_controller_line = 0; // where the file set them (0: default)
    std::vector<BindingLine> keys;                      // [keys]: only what the file changes
    std::vector<BindingLine> controller;                // [controller]: likewise
    std::string path;                                   // the file they came from, if any
};

// One key of the [window], [sound] and [pause] sections: what it holds, where it goes,
// its default as written, and the comment the written file gives it. The reader, the
// file --write-settings writes and docs/SETTINGS.md's tables all follow these rows.
enum class SettingKind : uint8_t { whole, yes_no, names };
struct SettingKey {
    const char* section;
    const char* name;
    SettingKind kind;
    int Settings::*whole = nullptr; // whole: lo..hi
    int lo = 0, hi = 0;
    const char* wanted = "";                             // whole: the values, in a fault's message
    bool Settings::*yes_no = nullptr;                    // yes_no
    std::vector<std::string> Settings::*names = nullptr; // names: a list, and its line
    int Settings::*names_line = nullptr;
    const char* default_text = ""; // the value as the written file has it
    const char* comment = "";      // the written file's comment above it
};
extern const SettingKey setting_keys[];
extern const size_t setting_key_count;

// Where the settings file lives: $XDG_CONFIG_HOME/zelborat/zelb.ini, or
// ~/.config/zelborat/zelb.ini when that is unset (or not an absolute path); empty
// when there is no home either.
std::string settings_file_path();

// Reads the file at path into settings, which start at their defaults. A missing file
// is no fault (nothing is set); any other trouble adds one message a fault, each
// "FILE:LINE: what" (or "FILE: what" for the whole file), and keeps the default of
// what it concerns. Names of sections and keys are matched without regard to case.
void read_settings(const std::string& path, Settings& settings, std::vector<std::string>& messages);

// The window, fullscreen, square pixels and volume of the settings, where the command
// line did not give them itself.
void apply_settings(const Settings& settings, HostOptions& options);

// The file as --write-settings writes it: every key at its default with a comment.
std::string default_settings_text();
// Writes default_settings_text() to path, making its folder; never replaces a file
// that is there. False with the reason.
bool write_default_settings(const std::string& path, std::string& error);
