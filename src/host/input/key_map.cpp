// The host's keys and controller onto the game's keyboard and joystick lines: today's
// table (host_keys.h) as the default, each settings line replacing what gives its key.
#include "key_map.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "hardware/scan_codes.h"
#include "host_keys.h"
#include "input_events.h"
#include "key_names.h"

namespace {

// A stick or trigger counts as pushed beyond half its way.
constexpr int axis_threshold = 16000;

std::vector<ControllerInput> inputs_of(const std::vector<std::string>& names) {
    std::vector<ControllerInput> out;
    for (const auto& n : names) {
        ControllerInput c;
        if (controller_input_by_name(n, c)) out.push_back(c);
    }
    return out;
}

bool held(const ControllerInput& c, const ControllerReading& r) {
    if (!c.axis) return r.button(r.ctx, c.index);
    int v = r.axis(r.ctx, c.index);
    return c.direction > 0 ? v > axis_threshold : v < -axis_threshold;
}

bool any_held(const std::vector<ControllerInput>& inputs, const ControllerReading& r) {
    for (const auto& c : inputs)
        if (held(c, r)) return true;
    return false;
}

} // namespace

InputMap input_map = default_input_map();

InputMap default_input_map() {
    Settings defaults;
    std::vector<std::string> none;
    return build_input_map(defaults, none);
}

InputMap build_input_map(const Settings& s, std::vector<std::string>& messages) {
    InputMap m{};
    for (auto& v : m.scan_of) v = -1;
    for (size_t i = 0; i < host_key_count; i++) {
        int sc = host_keys[i].sdl_scancode;
        if (sc >= 0 && sc < host_scancode_count) m.scan_of[sc] = host_keys[i].scan;
    }
    // Told in the order of the file's lines.
    std::vector<std::pair<int, std::string>> told_lines;
    auto tell = [&](int line, const std::string& what) {
        told_lines.push_back({line, s.path + ":" + std::to_string(line) + ": " + what});
    };
    // Who has taken a host key so far: "pause" or a game key's name, and its line.
    std::map<int, std::pair<std::string, int>> taken;
    for (const auto& name : s.pause_keys) {
        const HostKey* k = host_key_by_name(name);
        if (!k || k->sdl_scancode >= host_scancode_count) {
            tell(s.pause_keys_line, "pause.keys: '" + name + "' is no host key; it is ignored");
            continue;
        }
        m.pauses[k->sdl_scancode] = true;
        m.scan_of[k->sdl_scancode] = -1;
        taken[k->sdl_scancode] = {"pause.keys", s.pause_keys_line};
    }
    // A line that names a host key for the game key it gives by default only restates
    // the written file's default (W = W): where another line moves that host key (UP =
    // W), or the pause takes it, the move wins and the restatement gives way unsaid.
    // (The pause key is never written as its game key's: STOP = Pause is asked for.)
    auto restates = [](const HostKey& k, int target) {
        return k.scan == target && !default_pause_key(k.sdl_scancode);
    };
    std::vector<bool> moved(host_scancode_count, false);
    for (const auto& b : s.keys) {
        const int target = game_key_by_name(b.target);
        for (const auto& name : b.names) {
            const HostKey* k = host_key_by_name(name);
            if (target >= 0 && k && k->sdl_scancode < host_scancode_count && !restates(*k, target))
                moved[k->sdl_scancode] = true;
        }
    }
    std::vector<bool> replaced(256, false);
    std::vector<int> emptied_line(256, 0); // a line that gives its key no host key at all
    for (const auto& b : s.keys) {
        int target = game_key_by_name(b.target);
        if (target < 0) continue; // the reading has told of it already
        const std::string key = "keys." + b.target;
        if (!replaced[target]) { // the file's first line for this key replaces today's
            replaced[target] = true;
            for (int sc = 0; sc < host_scancode_count; sc++)
                if (m.scan_of[sc] == target && !taken.count(sc)) m.scan_of[sc] = -1;
        }
        if (b.names.empty()) emptied_line[target] = b.line;
        for (const auto& name : b.names) {
            const HostKey* k = host_key_by_name(name);
            if (!k || k->sdl_scancode >= host_scancode_count) {
                tell(b.line, key + ": '" + name + "' is no host key; it is ignored");
                continue;
            }
            auto was = taken.find(k->sdl_scancode);
            if (restates(*k, target) &&
                (moved[k->sdl_scancode] || (was != taken.end() && was->second.first != key)))
                continue;
            if (was != taken.end() && was->second.first != key) {
                int line = was->second.second;
                tell(b.line, key + ": " + k->name + " is " + was->second.first + "'s already (" +
                                 (line ? "line " + std::to_string(line) : std::string("default")) +
                                 "); it stays there");
                continue;
            }
            m.scan_of[k->sdl_scancode] = static_cast<int16_t>(target);
            taken[k->sdl_scancode] = {key, b.line};
        }
    }
    // A game key whose host keys all went elsewhere, where no line of its own asked
    // for none, is told: the player gave it away, perhaps without knowing.
    std::vector<bool> has_key(256, false);
    for (int sc = 0; sc < host_scancode_count; sc++)
        if (m.scan_of[sc] >= 0) has_key[m.scan_of[sc]] = true;
    std::vector<bool> told(256, false);
    for (size_t i = 0; i < host_key_count; i++) {
        const HostKey& k = host_keys[i];
        if (k.sdl_scancode >= host_scancode_count || default_pause_key(k.sdl_scancode)) continue;
        const int lost = k.scan;
        if (has_key[lost] || told[lost] || emptied_line[lost]) continue;
        auto to = taken.find(k.sdl_scancode);
        if (to == taken.end()) continue; // its line left it out: asked for
        told[lost] = true;
        const char* lost_name = scan_code_name(static_cast<uint8_t>(lost));
        tell(to->second.second, to->second.first + ": " + k.name + " no longer gives " +
                                    (lost_name ? lost_name : "its key") +
                                    ", which now has no host key");
    }
    for (int i = 0; i < controller_line_count; i++)
        m.lines[i] = inputs_of(default_line_input_names(i));
    std::vector<bool> line_replaced(controller_line_count, false);
    auto check_inputs = [&](const std::vector<std::string>& names, int line,
                            const std::string& key) {
        for (const auto& n : names) {
            ControllerInput c;
            if (!controller_input_by_name(n, c))
                tell(line, key + ": '" + n + "' is no controller button or axis; it is ignored");
        }
    };
    for (const auto& b : s.controller) {
        int i = controller_line_by_name(b.target);
        if (i < 0) continue;
        check_inputs(b.names, b.line, "controller." + b.target);
        if (!line_replaced[i]) m.lines[i].clear();
        line_replaced[i] = true;
        auto add = inputs_of(b.names);
        m.lines[i].insert(m.lines[i].end(), add.begin(), add.end());
    }
    check_inputs(s.pause_controller, s.pause_controller_line, "pause.controller");
    m.pause_inputs = inputs_of(s.pause_controller);
    m.pause_on_focus_loss = s.pause_on_focus_loss;
    std::stable_sort(told_lines.begin(), told_lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& t : told_lines) messages.push_back(std::move(t.second));
    return m;
}

uint8_t controller_lines_held(const InputMap& map, const ControllerReading& reading) {
    uint8_t l = 0;
    for (int i = 0; i < controller_line_count; i++)
        if (any_held(map.lines[i], reading)) l |= static_cast<uint8_t>(1u << i);
    return l;
}

bool controller_pause_held(const InputMap& map, const ControllerReading& reading) {
    return any_held(map.pause_inputs, reading);
}

std::string first_pause_input_name(const InputMap& map) {
    for (size_t i = 0; i < host_key_count; i++) {
        int sc = host_keys[i].sdl_scancode;
        if (sc >= 0 && sc < host_scancode_count && map.pauses[sc]) return host_keys[i].name;
    }
    for (const auto& input : map.pause_inputs)
        if (std::string name = controller_input_name(input); !name.empty()) return name;
    return "";
}

void take_player_settings(HostOptions& options) {
    Settings settings;
    std::vector<std::string> messages;
    std::string path = settings_file_path();
    if (!path.empty()) read_settings(path, settings, messages);
    apply_settings(settings, options);
    input_map = build_input_map(settings, messages);
    for (const auto& m : messages) std::fprintf(stderr, "zelb: %s\n", m.c_str());
}
