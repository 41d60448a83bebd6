// zelbpic itself: the picture it carries, drawn into the graphics the game lends it
// (the selected page's three colour planes, nothing else), and its refusal of a
// damaged or missing loan with status 1 and nothing written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "hardware/graphics_loan.h"
#include "hardware/graphics_memory.h"
#include "host/title_viewer.h"
#include "picture_helpers.h"
#include "viewer/packed_picture.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// before they compare or unpack the bytes.
std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string zelbpic_path() {
    return game_dir() + "/zelbpic";
}

// Both PNGs are decoded and compared as pixels, so the two programs may compress the same picture
// differently and still agree.
TEST(Zelbpic, PngIsThePictureTheBuildPacked) {
    std::string dir = testing::TempDir();
    ProgramResult own = run_program("zelbpic --png " + dir + "zelbpic.png");
    ASSERT_EQ(own.status, 0) << own.out;
    ProgramResult tool =
        run_program("zelbtool unpack " + built_picture_path() + " " + dir + "unpacked.png");
    ASSERT_EQ(tool.status, 0) << tool.out;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    std::vector<uint32_t> a = read_png_pixels(dir + "zelbpic.png", w1, h1);
    std::vector<uint32_t> b = read_png_pixels(dir + "unpacked.png", w2, h2);
    EXPECT_EQ(w1, 640);
    EXPECT_EQ(h1, 400);
    // Two failed reads would both be empty and compare equal, so this has to hold before the
    // comparison means anything.
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "zelbpic's colours or picture differ from the title colours";
}

TEST(Zelbpic, DrawsIntoTheSelectedPageOfTheLoanOnly) {
    ASSERT_TRUE(start_headless_machine());
    auto& g = graphics_memory;
    // Each byte depends on its page, plane and offset, modulo 256, so a write to the wrong place
    // shows up. At offset 0, plane 3 holds 93 on page 0 and 93 + 101 = 194 on page 1.
    for (int page = 0; page < 2; page++)
        for (int plane = 0; plane < 4; plane++)
            for (int i = 0; i < plane_bytes; i++)
                g.planes[page][plane][i] = uint8_t(i * 7 + plane * 31 + page * 101);
    GraphicsMemory before = g;
    // Page 1 is selected for drawing and must stay so. The other four settings are the opposite of
    // what is expected afterwards, so the checks at the end cannot pass on values left untouched.
    gfx_set_drawing_page(1);
    gfx_set_shown_page(1);
    gfx_set_display(false);
    gfx_set_analog_mode(true);
    gfx_set_line_doubled(true);

    ASSERT_TRUE(show_title_picture_from_loan(zelbpic_path().c_str()));

    std::vector<uint8_t> packed = read_bytes(built_picture_path());
    // unpack_picture gets a bare pointer without a length, so the size must be right before the
    // call.
    ASSERT_EQ(packed.size(), size_t(packed_picture_bytes));
    std::vector<uint8_t> planes(3 * plane_bytes);
    unpack_picture(packed.data(), &planes[0], &planes[plane_bytes], &planes[2 * plane_bytes]);
    for (int plane = 0; plane < 3; plane++)
        EXPECT_EQ(std::memcmp(g.planes[1][plane], &planes[plane * plane_bytes], plane_bytes), 0)
            << "plane " << plane;
    // The selected page's fourth plane, and then the whole of the other page, must still hold the
    // pattern.
    EXPECT_EQ(std::memcmp(g.planes[1][3], before.planes[1][3], plane_bytes), 0);
    EXPECT_EQ(std::memcmp(g.planes[0], before.planes[0], sizeof g.planes[0]), 0);
    // The display as the viewer's mode setting leaves it: 8 colours, 400 lines, page 0 on.
    EXPECT_TRUE(g.display_on);
    EXPECT_FALSE(g.analog_mode);
    EXPECT_FALSE(g.line_doubled);
    EXPECT_EQ(g.shown_page, 0);
    EXPECT_EQ(g.drawing_page, 1);
}

TEST(Zelbpic, CannotBeStartedWhereThereIsNoProgram) {
    ASSERT_TRUE(start_headless_machine());
    graphics_memory.planes[0][0][0] = 0x3C;
    std::string dir = testing::TempDir();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // start is tried.
    std::ofstream(dir + "not-a-program") << "just words\n";
    EXPECT_FALSE(show_title_picture_from_loan((dir + "no-such-zelbpic").c_str()));
    EXPECT_FALSE(show_title_picture_from_loan((dir + "not-a-program").c_str()));
    EXPECT_EQ(graphics_memory.planes[0][0][0], 0x3C);
}

TEST(Zelbpic, AChildCannotShrinkTheLoanUnderTheGame) {
    ASSERT_TRUE(start_headless_machine());
    std::string script = testing::TempDir() + "shrinking-child";
    // Both commands try to cut the loan to nothing: truncate by name, and the > redirection by
    // opening the file with truncation before Z is written.
    std::ofstream(script) << "#!/bin/sh\n"
                             "truncate -s 0 /proc/self/fd/$ZELB_GRAPHICS_FD 2>/dev/null\n"
                             "printf 'Z' >/proc/self/fd/$ZELB_GRAPHICS_FD 2>/dev/null\n";
    // A file made by ofstream has no execute permission, and the script needs it to be started.
    chmod(script.c_str(), 0755);
    graphics_memory.planes[0][1][5] = 0x77;
    ASSERT_TRUE(show_title_picture_from_loan(script.c_str()));
    EXPECT_EQ(graphics_memory.planes[0][1][5], 0x77); // the page came back whole
}

TEST(Zelbpic, RefusesADamagedOrMissingLoanWithStatus1) {
    std::string dir = testing::TempDir();
    GraphicsLoan good{};
    std::memcpy(good.magic, graphics_loan_magic, 8);
    good.size = sizeof good;
    // Each copy spoils one field of a valid header, so magic and size are tested separately
    // although both give the same message.
    GraphicsLoan wrong_magic = good;
    wrong_magic.magic[7] = '9';
    GraphicsLoan wrong_size = good;
    wrong_size.size = 1234;
    // Writes the first n bytes to a file in the test folder and returns its full path, with the
    // file already closed.
    auto write = [&](const std::string& name, const void* data, size_t n) {
        std::ofstream(dir + name, std::ios::binary).write(static_cast<const char*>(data), long(n));
        return dir + name;
    };
    std::string small = write("loan-small", &good, 100);
    std::string magic = write("loan-magic", &wrong_magic, sizeof good);
    std::string size = write("loan-size", &wrong_size, sizeof good);
    std::string read_only = write("loan-read-only", &good, sizeof good);
    struct Case {
        std::string variable, redirect, message;
    };
    // The shell opens descriptor 5 before zelbpic starts: 5<> for reading and writing without
    // truncating, 5< for reading only. The read-only file holds a valid loan, so only the mapping
    // can fail. A directory is also opened for reading only, yet must be refused for its size, so
    // the size check has to come before the mapping.
    const Case cases[] = {
        {"x5", "", "not a number"},
        {"", "", "not a number"},
        {"5 ", "", "not a number"},
        {"-5", "", "not a number"},
        {"99999999999", "", "not a number"},
        {"57", "", "not open"},
        {"5", "5<>" + small, "wrong size"},
        {"5", "5<>" + magic, "not marked as such"},
        {"5", "5<>" + size, "not marked as such"},
        {"5", "5<" + read_only, "cannot be mapped"},
        {"5", "5<" + dir, "wrong size"},
    };
    for (const Case& c : cases) {
        // The single quotes keep the empty value and the trailing space of "5 " intact through the
        // shell.
        ProgramResult r =
            run_program("zelbpic", "ZELB_GRAPHICS_FD='" + c.variable + "' ", c.redirect);
        EXPECT_EQ(r.status, 1) << c.variable << " " << c.redirect;
        EXPECT_NE(r.out.find("zelbpic: "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.variable << " " << r.out;
    }
    // Nothing was written into any of the loans it refused.
    EXPECT_EQ(read_bytes(small).size(), 100u);
    for (const auto& [path, loan] :
         {std::pair{magic, &wrong_magic}, {size, &wrong_size}, {read_only, &good}}) {
        std::vector<uint8_t> now = read_bytes(path);
        // The length is checked first so that memcmp cannot read past the end of a shortened file.
        ASSERT_EQ(now.size(), sizeof(GraphicsLoan));
        EXPECT_EQ(std::memcmp(now.data(), loan, sizeof(GraphicsLoan)), 0) << path;
    }
}

// Started by a person where there is no display, zelbpic says so and ends at once
// instead of waiting in a window nobody can see; a driver chosen by name is taken.
TEST(Zelbpic, NoDisplayIsRefusedWithStatus1) {
    // The loan variable is removed too, so that an inherited one cannot make zelbpic take the path
    // of a program started by the game. The string ends in a space because the rest of the command
    // line follows it as env's arguments.
    const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u " +
                                   std::string(graphics_loan_variable) + " ";
    // Should zelbpic wait in a window after all, timeout ends it after 20 seconds with status 124,
    // and the test fails instead of hanging.
    ProgramResult r = run_program("zelbpic", no_display + "timeout 20 ");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("zelbpic: no window: DISPLAY is not set"), std::string::npos) << r.out;
    // A display that is named but is not there is refused the same way.
    r = run_program("zelbpic", no_display + "DISPLAY=:9876 timeout 20 ");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("the display :9876 does not answer"), std::string::npos) << r.out;
}

TEST(Zelbpic, TakesNoOtherArguments) {
    // An unknown word, --png without a path and --png with one path too many. Wrong usage gives 2,
    // which keeps it apart from the 1 of a refused loan or display.
    for (const char* args : {"extra", "--png", "--png a b"}) {
        ProgramResult r = run_program(std::string("zelbpic ") + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find("usage: zelbpic"), std::string::npos) << r.out;
    }
}

} // namespace
