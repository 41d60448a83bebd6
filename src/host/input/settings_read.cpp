// The player's settings file read with inih: every fault is one message naming the
// file, its line and its key, and keeps that key's default, so the game always starts.
// inih is loaded when a settings file is first read, so that a run that reads none (a
// run without a window) does not map it at its start.
#include <dlfcn.h>
#include <ini.h>
#include <sys/stat.h>

#include <algorithm>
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

// The longest settings file taken: many times the written one, and a bound on the
// memory and time a file in its place can cost.
constexpr size_t most_bytes = 1 << 20;

// Text for a message: bytes that are no UTF-8 (and control bytes) as \xNN, so a
// message never sends the terminal raw bytes of the file.
std::string shown(const std::string& text) {
    std::string out;
    static const char hex[] = "0123456789ABCDEF";
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    };
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80             ? 1
                        : (c & 0xE0) == 0xC0 ? 2
                        : (c & 0xF0) == 0xE0 ? 3
                        : (c & 0xF8) == 0xF0 ? 4
                                             : 0;
        bool whole = length > 0 && i + length <= text.size() && !(c >= 0xC0 && c < 0xC2);
        for (size_t k = 1; whole && k < length; k++)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!whole || c < 0x20 || c == 0x7F) {
            escape(c);
            i++;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

// inih reads a line at a time through this, from the file read whole, so the handler
// knows the line it is on and each of inih's lines is one of the file's. A line too
// long for inih's buffer, or one holding a control byte, is told here and given to
// inih as an empty line.
struct Reading {
    std::string text;
    size_t at = 0;
    int line = 0;
    Settings* settings = nullptr;
    std::vector<std::string>* messages = nullptr;
    std::string path;
};

char* read_piece(char* str, int num, void* stream) {
    auto* r = static_cast<Reading*>(stream);
    if (r->at >= r->text.size() || num < 2) return nullptr;
    size_t end = r->text.find('\n', r->at);
    if (end == std::string::npos) end = r->text.size();
    std::string line = r->text.substr(r->at, end - r->at);
    r->at = end + 1;
    r->line++;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto refuse = [&](const std::string& why) {
        r->messages->push_back(r->path + ":" + std::to_string(r->line) + ": " + why +
                               "; the line is ignored");
        str[0] = '\0';
        return str;
    };
    for (char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", c);
            return refuse(std::string("a control byte (") + code + ")");
        }
    }
    const size_t longest = static_cast<size_t>(num) - 1;
    if (line.size() > longest)
        return refuse("longer than " + std::to_string(longest) + " characters");
    std::memcpy(str, line.data(), line.size());
    str[line.size()] = '\0';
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
        complain(shown(key) + ": '" + shown(value) + "' is not " + wanted + "; it stays " + kept);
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
        complain("unknown key " + shown(section.empty() ? name : key) + "; it is ignored");
    }
    return 1; // go on: every fault is told, none stops the reading
}

// inih's reader, or nullptr with the loader's reason.
using IniParseStream = decltype(&ini_parse_stream);
constexpr const char* inih_library_name = "libinih.so.1";

IniParseStream inih_reader(std::string& reason) {
    static std::string failure;
    static const IniParseStream reader = []() -> IniParseStream {
        void* library = dlopen(inih_library_name, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            failure = why ? why : inih_library_name;
            return nullptr;
        }
        auto found = reinterpret_cast<IniParseStream>(dlsym(library, "ini_parse_stream"));
        if (!found) failure = std::string(inih_library_name) + ": ini_parse_stream is missing";
        return found;
    }();
    reason = failure;
    return reader;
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
    if (static_cast<uint64_t>(st.st_size) > most_bytes) {
        messages.push_back(path +
                           ": larger than 1 MiB: not a settings file; the defaults are used");
        return;
    }
    FILE* file = std::fopen(path.c_str(), "re");
    if (!file) {
        messages.push_back(path + ": cannot be read: " + std::strerror(errno) +
                           "; the defaults are used");
        return;
    }
    Reading r;
    char buf[4096];
    size_t got;
    while (r.text.size() <= most_bytes && (got = std::fread(buf, 1, sizeof buf, file)) > 0)
        r.text.append(buf, got);
    const bool failed = std::ferror(file) != 0;
    const int number = errno ? errno : EIO;
    std::fclose(file);
    if (failed || r.text.size() > most_bytes) {
        messages.push_back(path +
                           (failed ? ": cannot be read: " + std::string(std::strerror(number))
                                   : ": larger than 1 MiB: not a settings file") +
                           "; the defaults are used");
        return;
    }
    // A NUL byte is in no text an editor writes: a program or other binary file.
    const size_t nul = r.text.find('\0');
    if (nul != std::string::npos) {
        const auto line = 1 + std::count(r.text.begin(), r.text.begin() + nul, '\n');
        messages.push_back(path + ":" + std::to_string(line) +
                           ": a NUL byte: not a text file; the defaults are used");
        return;
    }
    std::string reason;
    const IniParseStream parse = inih_reader(reason);
    if (!parse) {
        messages.push_back(path + ": cannot be read: " + reason + "; the defaults are used");
        return;
    }
    r.settings = &settings;
    r.messages = &messages;
    r.path = path;
    int bad_line = parse(read_piece, &r, take_value, &r);
    if (bad_line > 0)
        messages.push_back(path + ":" + std::to_string(bad_line) +
                           ": not a [section] or a key = value line; it is ignored");
}
