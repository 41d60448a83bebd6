// zelbtool icon: the desktop icon at each size the menus ask for, the ringed ball on
// its dark tile with clear corners, the same picture scalable and as the window's
// icons, and a size it cannot draw refused.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "test_machine.h"
#include "tool_run.h"

namespace {

struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    const uint8_t* at(int x, int y) const {
        return &bytes[(static_cast<size_t>(y) * width + x) * 4];
    }
};

Rgba read_rgba(const std::string& path) {
    Rgba out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGBA;
    out.bytes.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr)) return Rgba{};
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

TEST(IconTool, DrawsTheBallOnItsTileAtEverySize) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string path = testing::TempDir() + "icon" + std::to_string(size) + ".png";
        ToolRun r = run_zelbtool("icon " + std::to_string(size) + " " + path);
        ASSERT_EQ(r.status, 0) << r.output;
        Rgba icon = read_rgba(path);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        EXPECT_EQ(icon.at(0, 0)[3], 0) << size; // the corners are clear
        EXPECT_EQ(icon.at(size - 1, size - 1)[3], 0) << size;
        const uint8_t* edge = icon.at(size / 2, 0); // the tile reaches the edges
        EXPECT_EQ(edge[3], 255) << size;
        EXPECT_LT(edge[0] + edge[1] + edge[2], 3 * 0x40) << size;
        // Left of the centre and below it lies the ball, blue and opaque.
        const uint8_t* ball = icon.at(size / 2 - size / 10, size / 2 + size / 10);
        EXPECT_EQ(ball[3], 255) << size;
        EXPECT_GT(ball[2], 0xc0) << size;
        EXPECT_LT(ball[0], 0x60) << size;
    }
}

// The dots of two pictures of one size that differ by more than a quarter in a colour
// or in cover, in thousandths.
int differing_share(const Rgba& a, const Rgba& b) {
    int differ = 0;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            for (int c = 0; c < 4; c++)
                if (std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > 64) {
                    differ++;
                    break;
                }
    return differ * 1000 / (a.width * a.height);
}

TEST(IconTool, TheScalableIconIsTheSamePicture) {
    const std::string svg = testing::TempDir() + "icon.svg";
    ToolRun r = run_zelbtool("icon --svg " + svg);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string text = read_whole_file(svg);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u) << text;
    // Drawn by a renderer of its own, at two sizes, it matches the drawn icons but for
    // the smoothing of the edges.
    for (int size : {64, 256}) {
        const std::string png = testing::TempDir() + "icon_drawn" + std::to_string(size) + ".png";
        const std::string from_svg =
            testing::TempDir() + "icon_svg" + std::to_string(size) + ".png";
        ASSERT_EQ(run_zelbtool("icon " + std::to_string(size) + " " + png).status, 0);
        const ProgramResult drawn =
            run_shell("rsvg-convert -w " + std::to_string(size) + " -h " + std::to_string(size) +
                      " -o " + from_svg + " " + svg + " 2>&1");
        ASSERT_EQ(drawn.status, 0) << "rsvg-convert (librsvg2-bin): " << drawn.out;
        const Rgba a = read_rgba(png), b = read_rgba(from_svg);
        ASSERT_EQ(b.width, size);
        ASSERT_EQ(b.height, size);
        EXPECT_LT(differing_share(a, b), 30) << size; // under 3 %
    }
}

TEST(IconTool, TheWindowsIconsAreTheDrawnIconsInArgb) {
    const std::string source = testing::TempDir() + "window_icon.cpp";
    ToolRun r = run_zelbtool("icon --window " + source + " 16 32");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string text = read_whole_file(source);
    const size_t open = text.find("] = {\n");
    ASSERT_NE(open, std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("const uint32_t window_icon_words = 1284;"), std::string::npos);
    std::vector<uint32_t> words;
    const std::string body = text.substr(open);
    // Every number after the brace: the widths and heights, then the dots in hex.
    for (const char* p = body.c_str() + 5; *p;) {
        if (*p < '0' || *p > '9') {
            p++;
            continue;
        }
        char* end = nullptr;
        words.push_back(static_cast<uint32_t>(std::strtoul(p, &end, 0)));
        p = end;
    }
    ASSERT_EQ(words.size(), 1284u); // 16 x 16 and 32 x 32, each after its width and height
    size_t at = 0;
    for (int size : {16, 32}) {
        ASSERT_EQ(words[at], static_cast<uint32_t>(size));
        ASSERT_EQ(words[at + 1], static_cast<uint32_t>(size));
        const std::string png = testing::TempDir() + "icon_window" + std::to_string(size) + ".png";
        ASSERT_EQ(run_zelbtool("icon " + std::to_string(size) + " " + png).status, 0);
        const Rgba drawn = read_rgba(png);
        int wrong = 0;
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                const uint8_t* p = drawn.at(x, y);
                const uint32_t argb = uint32_t(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
                if (words[at + 2 + y * size + x] != argb) wrong++;
            }
        EXPECT_EQ(wrong, 0) << size;
        at += 2 + size * size;
    }
}

TEST(IconTool, RefusesASizeItCannotDraw) {
    for (const char* size : {"8", "0", "-16", "1025", "32px", ""}) {
        const std::string path = testing::TempDir() + "icon_bad.png";
        ToolRun r = run_zelbtool(std::string("icon '") + size + "' " + path);
        EXPECT_EQ(r.status, 2) << size << ": " << r.output;
        EXPECT_NE(r.output.find("zelbtool icon: the size is 16 to 1024 dots"), std::string::npos)
            << r.output;
    }
    ToolRun bad_window = run_zelbtool("icon --window " + testing::TempDir() + "w.cpp 16 8");
    EXPECT_EQ(bad_window.status, 2) << bad_window.output;
    ToolRun r = run_zelbtool("icon 32");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("usage: zelbtool icon SIZE OUT.png"), std::string::npos) << r.output;
}

} // namespace
