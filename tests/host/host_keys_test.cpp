// The host key table every backend maps from: the same machine key found by SDL
// scancode, browser key code and name, and a press paired with its typed text.
#include "host/input/host_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hardware/scan_codes.h"

namespace {

struct KeyCase {
    const char* name;
    int sdl_scancode; // USB HID usage id
    const char* dom_code;
    uint8_t scan;
};
const KeyCase key_cases[] = {
    {"LCtrl", 224, "ControlLeft", key::ctrl},
    {"RCtrl", 228, "ControlRight", key::ctrl},
    {"W", 26, "KeyW", key::w},
    {"Up", 82, "ArrowUp", key::up},
    {"KP5", 93, "Numpad5", key::kp5},
    {"Esc", 41, "Escape", key::esc},
    {"Return", 40, "Enter", key::ret},
    {"KPEnter", 88, "NumpadEnter", key::ret},
    {"Yen", 137, "IntlYen", key::yen},
    {"Ro", 135, "IntlRo", key::underscore},
    {"Henkan", 138, "Convert", key::xfer},
    {"Muhenkan", 139, "NonConvert", key::nfer},
    {"End", 77, "End", key::help},
    {"F11", 68, "F11", key::vf1},
    {"LAlt", 226, "AltLeft", key::grph},
    {"Pause", 72, "Pause", key::stop},
    {"Equals", 46, "Equal", key::caret},
    {"Apostrophe", 52, "Quote", key::colon},
    {"LBracket", 47, "BracketLeft", key::at},
    {"0", 39, "Digit0", key::digit_0},
    {"KPPeriod", 99, "NumpadDecimal", key::kp_period},
};

TEST(HostKeys, EachKeyIsFoundByItsScancodeItsBrowserCodeAndItsName) {
    for (const KeyCase& c : key_cases) {
        const HostKey* by_sdl = host_key_by_sdl_scancode(c.sdl_scancode);
        ASSERT_NE(by_sdl, nullptr) << c.name;
        EXPECT_EQ(by_sdl->scan, c.scan) << c.name;
        EXPECT_STREQ(by_sdl->name, c.name);
        EXPECT_STREQ(by_sdl->dom_code, c.dom_code);
        const HostKey* by_dom = host_key_by_dom_code(c.dom_code);
        ASSERT_NE(by_dom, nullptr) << c.dom_code;
        EXPECT_EQ(by_dom->scan, c.scan) << c.dom_code;
        const HostKey* by_name = host_key_by_name(c.name);
        ASSERT_NE(by_name, nullptr) << c.name;
        EXPECT_EQ(by_name, by_sdl) << c.name;
    }
    EXPECT_EQ(host_key_by_name("lctrl"), host_key_by_name("LCTRL")); // any case
}

TEST(HostKeys, KeysWithoutAPlaceOnTheMachineAreNotFound) {
    EXPECT_EQ(host_key_by_sdl_scancode(69), nullptr);  // F12 is the screenshot
    EXPECT_EQ(host_key_by_sdl_scancode(227), nullptr); // the left Windows key
    EXPECT_EQ(host_key_by_sdl_scancode(0), nullptr);
    EXPECT_EQ(host_key_by_dom_code("F12"), nullptr);
    EXPECT_EQ(host_key_by_dom_code(""), nullptr);
    EXPECT_EQ(host_key_by_name("LCtr"), nullptr);
    EXPECT_EQ(host_key_by_name("LCtrlX"), nullptr);
}

TEST(HostKeys, EveryScancodeAndNameIsListedOnceAndSharedBrowserCodesAgree) {
    std::set<int> scancodes;
    std::set<std::string> names;
    for (size_t i = 0; i < host_key_count; i++) {
        const HostKey& k = host_keys[i];
        EXPECT_TRUE(scancodes.insert(k.sdl_scancode).second) << k.name;
        EXPECT_TRUE(names.insert(k.name).second) << k.name;
        // The browser names some keys alike (ISO # and US \ are both "Backslash").
        EXPECT_EQ(host_key_by_dom_code(k.dom_code)->scan, k.scan) << k.name;
    }
    EXPECT_EQ(host_key_count, 105u); // F1 and F12 are the window's own (help, screenshot)
}

TEST(TypedKeyPairing, APressTakesTheTextTheHostTypesForItAndOtherTextStandsAlone) {
    TypedKeyPairing pairing;
    std::vector<InputEvent> out;
    pair_key(pairing, out, 7, key::digit_2, true, true); // SHIFT+2 on a US layout types '@'
    pair_text(pairing, out, 7, '@');
    pair_key(pairing, out, 7, key::digit_2, false, true);
    pair_text(pairing, out, 7, 'x');                 // text with no press waiting
    pair_key(pairing, out, 7, key::up, true, false); // a key that types nothing
    pair_text(pairing, out, 7, 'y');
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].kind, InputKind::key_down);
    EXPECT_EQ(out[0].scan, key::digit_2);
    EXPECT_EQ(out[0].chr, '@');
    EXPECT_EQ(out[1].kind, InputKind::key_up);
    EXPECT_EQ(out[2].kind, InputKind::chr);
    EXPECT_EQ(out[2].chr, 'x');
    EXPECT_EQ(out[3].kind, InputKind::key_down);
    EXPECT_EQ(out[3].scan, key::up);
    EXPECT_EQ(out[4].kind, InputKind::chr);
    EXPECT_EQ(out[4].chr, 'y');
    for (const InputEvent& e : out) EXPECT_EQ(e.frame, 7u);
}

TEST(TypedKeyPairing, APressWithoutItsTextKeepsTheMachinesOwnCharacter) {
    TypedKeyPairing pairing;
    std::vector<InputEvent> out;
    pair_key(pairing, out, 0, key::a, true, false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].chr, key_default_char(key::a, false));
    EXPECT_EQ(out[0].chr, 'a');
}

} // namespace
