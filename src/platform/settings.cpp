// The player's settings file, read with inih: every fault is one message naming the
// file, its line and its key, and keeps that key's default, so the game always starts.
// Also the file as --write-settings writes it, every key at its default.
#include "settings.h"

#include <ini.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host_keys.h"
#include "input_events.h"
#include "key_map.h"

namespace {

// Finds, reads and applies the player's settings, and can write a file of defaults.
// take_player_settings runs the reading side: read_settings has inih pull text through read_piece
// and hand each name and value to take_value, with one Reading shared between the two callbacks.
// Faults gather in a list of messages instead of stopping anything. The result is then merged
// under the command line's options and turned into the input map, and the messages are printed
// last. write_default_settings is the other side, saving the text default_settings_text builds
// from the key tables.
std::string lower(std::string s) {
    // The cast matters: tolower is undefined for a negative char, which a byte from 0x80 up can
    // be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The names of a list: separated by commas or blanks.
std::vector<std::string> split_names(const std::string& value) {
    std::vector<std::string> names;
    std::string word;
    // The added blank closes the last name. Empty names are dropped, so 'A,, B' gives A and B, and
    // an empty value gives an empty list.
    for (char c : value + " ") {
        if (c == ',' || c == ' ' || c == '\t') {
            if (!word.empty()) names.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return names;
}

// Leaves out untouched when it returns false, so the caller's setting keeps its value.
bool parse_yes_no(const std::string& value, bool& out) {
    std::string v = lower(value);
    if (v == "yes" || v == "true" || v == "on" || v == "1") {
        out = true;
        return true;
    }
    if (v == "no" || v == "false" || v == "off" || v == "0") {
        out = false;
        return true;
    }
    return false;
}

bool parse_whole(const std::string& value, int lo, int hi, int& out) {
    // Nine digits at most keep atoi within an int, since 999999999 is below 2147483647. Signs and
    // blanks are refused by the digit check, so '-1' and '+5' fail while '007' is 7.
    if (value.empty() || value.size() > 9) return false;
    for (char c : value)
        if (c < '0' || c > '9') return false;
    int v = std::atoi(value.c_str());
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// inih reads a line at a time through this, so the handler knows the line it is on.
// A line longer than inih's buffer comes in pieces; the pieces keep their line.
struct Reading {
    FILE* file = nullptr;
    int line = 0;
    bool line_ended = true;
    std::vector<int> piece_lines; // the file's line of each piece inih was given
    Settings* settings = nullptr;
    std::vector<std::string>* messages = nullptr;
    std::string path;
};

char* read_piece(char* str, int num, void* stream) {
    auto* r = static_cast<Reading*>(stream);
    if (!std::fgets(str, num, r->file)) return nullptr;
    if (r->line_ended) r->line++;
    size_t n = std::strlen(str);
    r->line_ended = n > 0 && str[n - 1] == '\n';
    r->piece_lines.push_back(r->line);
    return str;
}

int take_value(void* user, const char* section_c, const char* name_c, const char* value_c) {
    auto* r = static_cast<Reading*>(user);
    Settings& s = *r->settings;
    // Section and name match in any case. The value keeps its own, so a message quotes it as the
    // player typed it.
    const std::string section = lower(section_c), name = lower(name_c), value = value_c;
    const std::string key = section + "." + name;
    auto complain = [&](const std::string& what) {
        r->messages->push_back(r->path + ":" + std::to_string(r->line) + ": " + what);
    };
    // Names the value that stays in force, which is the default or what an earlier line set. A
    // scale of 12 gives "window.scale: '12' is not a whole number from 0 (fit the desktop) to 8;
    // it stays 0" if it was 0.
    auto bad = [&](const std::string& wanted, const std::string& kept) {
        complain(key + ": '" + value + "' is not " + wanted + "; it stays " + kept);
    };
    auto yes_no = [&](bool& target) {
        bool v;
        if (parse_yes_no(value, v))
            target = v;
        else
            bad("yes or no", target ? "yes" : "no");
    };
    if (section == "window" && name == "scale") {
        // Written straight into the setting, as parse_whole stores a number only when it is in
        // range.
        if (!parse_whole(value, 0, 8, s.window_scale))
            bad("a whole number from 0 (fit the desktop) to 8", std::to_string(s.window_scale));
    } else if (section == "window" && name == "fullscreen") {
        yes_no(s.fullscreen);
    } else if (section == "window" && name == "square_pixels") {
        yes_no(s.square_pixels);
    } else if (section == "sound" && name == "volume") {
        if (!parse_whole(value, 0, 100, s.volume))
            bad("a whole number from 0 to 100", std::to_string(s.volume));
    } else if (section == "pause" && name == "on_focus_loss") {
        yes_no(s.pause_on_focus_loss);
    } else if (section == "pause" && name == "keys") {
        s.pause_keys = split_names(value);
        // The names are not checked here. Their line is kept beside them so that a later message
        // can still point at it.
        s.pause_keys_line = r->line;
    } else if (section == "pause" && name == "controller") {
        s.pause_controller = split_names(value);
        s.pause_controller_line = r->line;
    } else if (section == "keys" && game_key_by_name(name) >= 0) {
        // A key given twice adds two entries, in file order, whereas a repeated pause list
        // replaces the earlier one.
        s.keys.push_back({name, split_names(value), r->line});
    } else if (section == "controller" && controller_line_by_name(name) >= 0) {
        s.controller.push_back({name, split_names(value), r->line});
    } else {
        complain("unknown key " + (section.empty() ? name : key) + "; it is ignored");
    }
    return 1; // go on: every fault is told, none stops the reading
}

} // namespace

// An empty result means there is no folder to look in, and both callers of this path treat it so.
std::string settings_file_path() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // A relative or empty XDG_CONFIG_HOME is passed over for HOME. With HOME at /home/player the
    // file is /home/player/.config/zelborat/zelb.ini.
    if (config && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return "";
        folder = std::string(home) + "/.config";
    }
    // The folder is never empty here, so back() is valid: it starts with '/' or ends in
    // '/.config'.
    if (folder.back() != '/') folder += '/';
    return folder + "zelborat/zelb.ini";
}

void read_settings(const std::string& path, Settings& settings,
                   std::vector<std::string>& messages) {
    settings.path = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT)
            messages.push_back(path + ": cannot be read: " + std::strerror(errno) +
                               "; the defaults are used");
        return; // no file: nothing to set
    }
    // Opening a pipe could wait forever for a writer. stat follows links, so a link to a regular
    // file passes.
    if (!S_ISREG(st.st_mode)) {
        messages.push_back(path + ": is not a file; the defaults are used");
        return;
    }
    Reading r;
    r.file = std::fopen(path.c_str(), "re");
    if (!r.file) {
        messages.push_back(path + ": cannot be read: " + std::strerror(errno) +
                           "; the defaults are used");
        return;
    }
    r.settings = &settings;
    r.messages = &messages;
    r.path = path;
    // Gives 0 when all lines parsed, or the number of the first bad one. inih counts the pieces it
    // was handed, not the file's lines.
    int bad_line = ini_parse_stream(read_piece, &r, take_value, &r);
    // Must be asked before fclose. Settings taken before the error stay in force.
    if (std::ferror(r.file))
        messages.push_back(path + ": cannot be read: " + std::strerror(errno ? errno : EIO));
    std::fclose(r.file);
    if (bad_line > 0) {
        size_t piece = static_cast<size_t>(bad_line) - 1;
        int line = piece < r.piece_lines.size() ? r.piece_lines[piece] : bad_line;
        messages.push_back(path + ":" + std::to_string(line) +
                           ": not a [section] or a key = value line (or too long); it is ignored");
    }
}

// The command line wins: a scale of 0 or a volume below 0 means it gave none. Volume cannot use 0
// for that, as 0 is silence. With scale 0 in the options and 3 in the file the result is 3.
void apply_settings(const Settings& s, HostOptions& o) {
    if (o.window_scale == 0) o.window_scale = s.window_scale;
    o.fullscreen = o.fullscreen || s.fullscreen;
    o.square_pixels = o.square_pixels || s.square_pixels;
    if (o.volume < 0) o.volume = s.volume;
}

void take_player_settings(HostOptions& options) {
    Settings settings;
    std::vector<std::string> messages;
    std::string path = settings_file_path();
    if (!path.empty()) read_settings(path, settings, messages);
    apply_settings(settings, options);
    // Built even when there is no file, so the default keys are in place. It can add messages, so
    // printing waits until after it.
    input_map = build_input_map(settings, messages);
    for (const auto& m : messages) std::fprintf(stderr, "zelb: %s\n", m.c_str());
}

std::string default_settings_text() {
    std::string t;
    t += "; ZELBORAT's settings. Lines starting with ; are comments; a key left out keeps\n"
         "; its default. The command line's --window-scale, --fullscreen, --square-pixels\n"
         "; and --volume go before what this file says. Read only by the window:\n"
         "; headless runs, scripts and replays never depend on it.\n\n";
    t += "[window]\n"
         "; the window's size as this many times 640x400 (1 to 8); 0 fits the desktop\n"
         "scale = 0\n"
         "; start in fullscreen (Alt+Enter toggles it): yes or no\n"
         "fullscreen = no\n"
         "; show the 640x400 dots square instead of at the monitor's 4:3 shape: yes or no\n"
         "square_pixels = no\n\n";
    t += "[sound]\n"
         "; the speaker's volume, 0 (silent) to 100; a --wav capture is always at full level\n"
         "volume = 100\n\n";
    t += "[pause]\n"
         "; the host keys that pause the game and resume it\n"
         "keys = Pause\n"
         "; the controller's buttons that pause the game and resume it\n"
         "controller = Start\n"
         "; losing the window's focus pauses the game: yes or no\n"
         "on_focus_loss = yes\n\n";
    t += "[keys]\n"
         "; for each key of the game's keyboard, the host keys that give it (several with\n"
         "; commas, none when left empty). A host key named here gives only this key.\n"
         "; FIRE is another name for SPACE, the ball's brake; UP, DOWN, LEFT, RIGHT\n"
         "; and KP1..KP9 steer. Host key names: " +
         std::string(host_keys[0].name);
    // Starts at 1 because the first name is already written.
    for (size_t i = 1; i < host_key_count; i++) {
        std::string add = std::string(", ") + host_keys[i].name;
        size_t last_line = t.rfind('\n');
        // Wraps the list near 90 characters, counting from the last newline. Each new line opens
        // with ';' to stay a comment, and the comma moves to the end of the old one, so substr
        // drops it from the name.
        if (t.size() - last_line + add.size() > 90) {
            t += ",\n;";
            add = add.substr(1);
        }
        t += add;
    }
    t += "\n";
    // Lists each named scan code with the host keys that give it, as 'NAME = First, Second', or
    // 'NAME =' when there are none. Default pause keys are left out because the [pause] section
    // already claims them.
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
    // With an error code the call reports failure here instead of throwing. Folders that exist
    // already are no error.
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = folder.string() + ": cannot be made: " + ec.message();
        return false;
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
    // Saved at once, since fclose may change errno.
    int why = ok ? 0 : errno;
    // fclose stands first so that the file is closed even after a failed write. Buffered text may
    // reach the disk only now, so a full disk can show up here; an earlier error is kept as the
    // reason.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        error = path + ": cannot be written: " + std::strerror(why ? why : EIO);
        std::remove(path.c_str()); // no half-written file is left to be read next time
    }
    return ok;
}
