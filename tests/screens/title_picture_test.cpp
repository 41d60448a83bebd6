// The title picture as the title screen gets it: the real zelbpic leaves its picture
// on page 0 in planes 0 to 2; without a program that can be started, the message, its
// 60-frame wait and the title on blank pages.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "display/graphics.h"
#include "hardware/graphics_memory.h"
#include "host/frame_pump.h"
#include "machine/data_files.h"
#include "machine/text_layer_helpers.h"
#include "screens/title_picture.h"
#include "viewer/packed_picture.h"

namespace {

// A machine with the graphics on in 16 colours, a palette of its own and pages cleared.
bool start_title_machine() {
    // A failed start returns before the graphics are touched, and the tests' ASSERT_TRUE ends them
    // there.
    if (!start_text_machine()) return false;
    graphics_on();
    clear_pages();
    set_palette(title_palette);
    return true;
}

// Reads back everything written to f: the flush pushes out buffered text, the rewind starts at the
// first byte, and the loop runs until fread returns 0, so text longer than the buffer is whole.
std::string terminal_of(FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

TEST(TitlePicture, ZelbpicLeavesThePictureOnPage0) {
    ASSERT_TRUE(start_title_machine());
    find_program_directory(game_dir() + "/zelb");
    auto& g = graphics_memory;
    // The pages were just cleared, so without this pattern (5, 18, 31 and so on, wrapping at 256)
    // a call that cleared plane 3 would go unnoticed.
    for (int i = 0; i < plane_bytes; i++) g.planes[0][3][i] = uint8_t(i * 13 + 5);
    std::vector<uint8_t> plane3(g.planes[0][3], g.planes[0][3] + plane_bytes);
    // Page 1 is copied as one run of four planes, which relies on the planes lying back to back in
    // memory.
    std::vector<uint8_t> page1(&g.planes[1][0][0], &g.planes[1][0][0] + 4 * plane_bytes);
    uint8_t palette[16][3];
    std::memcpy(palette, g.analog_palette, sizeof palette);
    FILE* terminal = std::tmpfile();
    messages.terminal = terminal;
    uint64_t frames = machine_clock.vsync_count;

    show_title_picture();

    // The expected planes are unpacked here from the packed picture itself. The size is checked
    // first, so a missing or short file fails the test before unpack_picture reads from it.
    std::ifstream in(game_dir() + "/../picture/title_picture.zpic", std::ios::binary);
    std::vector<uint8_t> packed{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
    ASSERT_EQ(packed.size(), size_t(packed_picture_bytes));
    std::vector<uint8_t> planes(3 * plane_bytes);
    unpack_picture(packed.data(), &planes[0], &planes[plane_bytes], &planes[2 * plane_bytes]);
    for (int plane = 0; plane < 3; plane++)
        EXPECT_EQ(std::memcmp(g.planes[0][plane], &planes[plane * plane_bytes], plane_bytes), 0)
            << "plane " << plane;
    EXPECT_EQ(std::memcmp(g.planes[0][3], plane3.data(), plane_bytes), 0) << "plane 3";
    EXPECT_EQ(std::memcmp(g.planes[1], page1.data(), page1.size()), 0) << "page 1";
    EXPECT_TRUE(g.analog_mode);
    EXPECT_TRUE(g.display_on);
    EXPECT_EQ(std::memcmp(palette, g.analog_palette, sizeof palette), 0);
    EXPECT_EQ(terminal_of(terminal), "");
    // Fewer than 2 frames passed, so the 60-frame wait of the failure path was not taken.
    EXPECT_LT(machine_clock.vsync_count - frames, 2u);
    std::fclose(terminal);
}

TEST(TitlePicture, WithoutTheProgramTheMessageTheWaitAndBlankPages) {
    // Two ways to fail: a folder with no zelbpic, and one whose zelbpic is plain text. The results
    // of mkdir are not checked, so folders left by an earlier run do no harm.
    std::string dir = testing::TempDir() + "no-viewer/";
    mkdir(dir.c_str(), 0755);
    std::string unstartable = testing::TempDir() + "bad-viewer/";
    mkdir(unstartable.c_str(), 0755);
    std::ofstream(unstartable + "zelbpic") << "not a program\n";
    // With the execute bits set, it is the file's content that keeps it from starting, not its
    // permissions.
    chmod((unstartable + "zelbpic").c_str(), 0755);
    for (const std::string& folder : {dir, unstartable}) {
        ASSERT_TRUE(start_title_machine());
        find_program_directory(folder + "zelb");
        FILE* terminal = std::tmpfile();
        messages.terminal = terminal;
        // Text put on the screen beforehand makes the empty rows below prove that the call cleared
        // it.
        console_write("OLD TEXT");
        uint64_t frames = machine_clock.vsync_count;

        show_title_picture();

        EXPECT_EQ(terminal_of(terminal),
                  "\n\rメモリが不足しているので、タイトルグラフィックを表示しません\n\r")
            << folder;
        uint64_t waited = machine_clock.vsync_count - frames;
        EXPECT_GE(waited, 60u) << folder;
        EXPECT_LE(waited, 61u) << folder;
        for (int row = 0; row < 25; row++) EXPECT_EQ(row_text(row), "") << folder << row;
        auto& g = graphics_memory;
        for (int page = 0; page < 2; page++)
            for (int plane = 0; plane < 4; plane++)
                for (int i = 0; i < plane_bytes; i++)
                    ASSERT_EQ(g.planes[page][plane][i], 0) << page << " " << plane << " " << i;
        EXPECT_TRUE(g.analog_mode);
        std::fclose(terminal);
    }
}

TEST(TitlePicture, AKeyEndsTheWaitEarly) {
    ASSERT_TRUE(start_title_machine());
    find_program_directory(testing::TempDir() + "nowhere/zelb");
    uint64_t frames = machine_clock.vsync_count;
    // Input frames are absolute, so the key is set 10 frames after the present count. The limit of
    // 12 below leaves 2 frames for noticing it, far short of 60.
    pump_add_input({frames + 10, InputKind::chr, 0x39, 0, 0}); // SPACE
    show_title_picture();
    EXPECT_LE(machine_clock.vsync_count - frames, 12u);
}

} // namespace
