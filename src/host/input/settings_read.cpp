// The player's settings file read with inih: every fault is one message naming the
// file, its line and its key, and keeps that key's default, so the game always starts.
#include <ini.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_keys.h"
#include "input_events.h"
#include "key_names.h"
#include "settings.h"

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The names of a list: separated by commas or blanks.
std::vector<std::string> split_names(const std::string& value) {
    std::vector<std::string> names;
    std::string word;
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
    const std::string section = lower(section_c), name = lower(name_c), value = value_c;
    const std::string key = section + "." + name;
    auto complain = [&](const std::string& what) {
        r->messages->push_back(r->path + ":" + std::to_string(r->line) + ": " + what);
    };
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
    const SettingKey* row = nullptr;
    for (size_t i = 0; i < setting_key_count; i++)
        if (section == setting_keys[i].section && name == setting_keys[i].name)
            row = &setting_keys[i];
    if (row && row->kind == SettingKind::whole) {
        if (!parse_whole(value, row->lo, row->hi, s.*row->whole))
            bad(row->wanted, std::to_string(s.*row->whole));
    } else if (row && row->kind == SettingKind::yes_no) {
        yes_no(s.*row->yes_no);
    } else if (row) {
        s.*row->names = split_names(value);
        s.*row->names_line = r->line;
    } else if (section == "keys" && game_key_by_name(name) >= 0) {
        s.keys.push_back({name, split_names(value), r->line});
    } else if (section == "controller" && controller_line_by_name(name) >= 0) {
        s.controller.push_back({name, split_names(value), r->line});
    } else {
        complain("unknown key " + (section.empty() ? name : key) + "; it is ignored");
    }
    return 1; // go on: every fault is told, none stops the reading
}

} // namespace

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
    int bad_line = ini_parse_stream(read_piece, &r, take_value, &r);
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
