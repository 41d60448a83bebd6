// zelbtool icon: the desktop icon at each size the menus ask for, the ringed ball on
// its dark tile with clear corners, and a size it cannot draw refused.
#include <gtest/gtest.h>
#include <png.h>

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

TEST(IconTool, RefusesASizeItCannotDraw) {
    for (const char* size : {"8", "0", "-16", "1025", "32px", ""}) {
        const std::string path = testing::TempDir() + "icon_bad.png";
        ToolRun r = run_zelbtool(std::string("icon '") + size + "' " + path);
        EXPECT_EQ(r.status, 2) << size << ": " << r.output;
        EXPECT_NE(r.output.find("zelbtool icon: the size is 16 to 1024 dots"), std::string::npos)
            << r.output;
    }
    ToolRun r = run_zelbtool("icon 32");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("usage: zelbtool icon SIZE OUT.png"), std::string::npos) << r.output;
}

} // namespace
