// The player's settings file: where it lives, what its values change, and the file as
// --write-settings writes it, every key at its default (settings_read.cpp reads it).
#include "settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host_keys.h"
#include "input_events.h"
#include "key_names.h"

// One table of rows describes the plain settings, each pointing at the Settings member it fills,
// and the text of the default file is built from it, followed by the key and controller sections
// from their own tables. Finding the file's path, merging its values into the host options and
// writing the default file are separate steps. The path comes first, and an empty one means there
// is nowhere to read or write. Merging expects settings already read and options already filled
// from the command line.
const SettingKey setting_keys[] = {
    {.section = "window",
     .name = "scale",
     .kind = SettingKind::whole,
     .whole = &Settings::window_scale,
     .lo = 0,
     .hi = 8,
     .wanted = "a whole number from 0 (fit the desktop) to 8",
     .default_text = "0",
     .comment = "the window's size as this many times 640x400 (1 to 8); 0 fits the desktop"},
    {.section = "window",
     .name = "fullscreen",
     .kind = SettingKind::yes_no,
     .yes_no = &Settings::fullscreen,
     .default_text = "no",
     .comment = "start in fullscreen (Alt+Enter toggles it): yes or no"},
    {.section = "window",
     .name = "square_pixels",
     .kind = SettingKind::yes_no,
     .yes_no = &Settings::square_pixels,
     .default_text = "no",
     .comment = "show the 640x400 dots square instead of at the monitor's 4:3 shape: yes or no"},
    {.section = "sound",
     .name = "volume",
     .kind = SettingKind::whole,
     .whole = &Settings::volume,
     .lo = 0,
     .hi = 100,
     .wanted = "a whole number from 0 to 100",
     .default_text = "100",
     .comment = "the speaker's volume, 0 (silent) to 100; a --wav capture is always at full level"},
    {.section = "pause",
     .name = "keys",
     .kind = SettingKind::names,
     .names = &Settings::pause_keys,
     .names_line = &Settings::pause_keys_line,
     .default_text = "Pause",
     .comment = "the host keys that pause the game and resume it"},
    {.section = "pause",
     .name = "controller",
     .kind = SettingKind::names,
     .names = &Settings::pause_controller,
     .names_line = &Settings::pause_controller_line,
     .default_text = "Start",
     .comment = "the controller's buttons that pause the game and resume it"},
    {.section = "pause",
     .name = "on_focus_loss",
     .kind = SettingKind::yes_no,
     .yes_no = &Settings::pause_on_focus_loss,
     .default_text = "yes",
     .comment = "losing the window's focus pauses the game: yes or no"},
};
// Counted here, where the array's size is known; the header declares it without one.
const size_t setting_key_count = sizeof setting_keys / sizeof setting_keys[0];

std::string settings_file_path() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // An unset, empty or relative value falls through to HOME.
    if (config && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return "";
        folder = std::string(home) + "/.config";
    }
    // The folder is never empty here, so back() is valid. Both "/a" and "/a/" end as
    // "/a/zelborat/zelb.ini".
    if (folder.back() != '/') folder += '/';
    return folder + "zelborat/zelb.ini";
}

// A negative scale or volume in the options means the command line gave none; 0 cannot mean that,
// being a real value for both (fit the desktop, silent). The two switches are joined by "or", so a
// "no" in the file does not undo one the command line turned on.
void apply_settings(const Settings& s, HostOptions& o) {
    if (o.window_scale < 0) o.window_scale = s.window_scale;
    o.fullscreen = o.fullscreen || s.fullscreen;
    o.square_pixels = o.square_pixels || s.square_pixels;
    if (o.volume < 0) o.volume = s.volume;
}

std::string default_settings_text() {
    std::string t;
    t += "; ZELBORAT's settings. Lines starting with ; are comments; a key left out keeps\n"
         "; its default. The command line's --window-scale, --fullscreen, --square-pixels\n"
         "; and --volume go before what this file says. Read only by the window:\n"
         "; headless runs, scripts and replays never depend on it.\n\n";
    const char* section = "";
    for (size_t i = 0; i < setting_key_count; i++) {
        const SettingKey& k = setting_keys[i];
        // A heading is written whenever the section differs from the row before, so rows of one
        // section must stay together in the table or its heading appears twice.
        if (std::strcmp(section, k.section) != 0) {
            if (*section) t += "\n";
            section = k.section;
            t += std::string("[") + section + "]\n";
        }
        t += std::string("; ") + k.comment + "\n" + k.name + " = " + k.default_text + "\n";
    }
    t += "\n";
    t += "[keys]\n"
         "; for each key of the game's keyboard, the host keys that give it (several with\n"
         "; commas, none when left empty). A host key named here gives only this key.\n"
         "; FIRE is another name for SPACE, the ball's brake; UP, DOWN, LEFT, RIGHT\n"
         "; and KP1..KP9 steer. Host key names: " +
         std::string(host_keys[0].name);
    for (size_t i = 1; i < host_key_count; i++) {
        std::string add = std::string(", ") + host_keys[i].name;
        size_t last_line = t.rfind('\n');
        // The size difference counts the newline too, so a line of 80 characters counts as 81: a
        // 9-character addition makes 90 and still fits, a 10-character one wraps. The comma added
        // on wrapping then brings a line to 90 at most.
        if (t.size() - last_line + add.size() > 90) {
            t += ",\n;";
            // Drops the comma, already put at the end of the line above, and keeps the space after
            // the new ";".
            add = add.substr(1);
        }
        t += add;
    }
    t += "\n";
    // Codes without a name get no line. A named key that no host key gives is still written, as
    // "NAME =", which reads back as none.
    for (int scan = 0; scan < 0x80; scan++) {
        const char* name = scan_code_name(static_cast<uint8_t>(scan));
        if (!name) continue;
        t += name;
        t += " =";
        const char* sep = " ";
        for (size_t i = 0; i < host_key_count; i++)
            if (host_keys[i].scan == scan && !default_pause_key(host_keys[i].sdl_scancode)) {
                t += sep;
                t += host_keys[i].name;
                sep = ", ";
            }
        t += "\n";
    }
    t += "\n[controller]\n"
         "; for each of the joystick's lines, the controller inputs that give it. Buttons:\n"
         "; A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder,\n"
         "; RightShoulder, DPadUp, DPadDown, DPadLeft, DPadRight; the sticks pushed halfway:\n"
         "; LeftStickUp, LeftStickDown, LeftStickLeft, LeftStickRight, and the same for\n"
         "; RightStick; the triggers pressed halfway: LeftTrigger, RightTrigger.\n"
         "; button_1 starts from the chapter select, button_2 brakes the ball.\n";
    t += default_controller_text();
    return t;
}

bool write_default_settings(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "there is no settings folder: neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    // The folders that are missing are made private to the player, as the XDG rules
    // have it for the base folders and as the player's data folder is; those that are
    // there are left as they are.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::path part;
    // Builds the path up one part at a time, "/" then "/home" and so on, since mkdir makes only
    // the last folder of a path. EEXIST is the usual answer for the upper ones and is passed over.
    for (const auto& name : folder) {
        part /= name;
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = part.string() + ": cannot be made: " + std::strerror(errno);
            return false;
        }
    }
    // "x": made here or not at all, so a file that is there is never replaced.
    FILE* f = std::fopen(path.c_str(), "wxe");
    if (!f) {
        error = errno == EEXIST ? path + " is there already; it is left as it is"
                                : path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    std::string text = default_settings_text();
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Kept at once, because fclose below may change errno.
    int why = ok ? 0 : errno;
    // The text is buffered, so a full disk may show only when fclose flushes it. The close comes
    // first in the test so that it runs even after a failed write, whose own reason is then kept.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        // EIO stands in when the failure left no errno, so the message does not end in "Success".
        error = path + ": cannot be written: " + std::strerror(why ? why : EIO);
        std::remove(path.c_str()); // no half-written file is left to be read next time
    }
    return ok;
}
