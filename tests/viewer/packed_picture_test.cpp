// The packed picture: groups of three bytes into the blue, red and green plane bytes,
// the two halves meeting at plane byte 16000, and zelbtool's pack and unpack.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "display/graphics.h"
#include "host/files/png_write.h"
#include "picture_helpers.h"
#include "viewer/packed_picture.h"

namespace {

// Checks the packed title picture from both ends: the unpacking function called directly on
// hand-made groups, then zelbtool run as a program to pack, unpack and draw. A group is 24 bits,
// three for each of eight pixels with the leftmost pixel highest, while a colour number has blue
// in its lowest bit and green in its highest. The table of groups feeds the parametrised test,
// which writes each into an otherwise zero picture and looks at the planes. The tool tests pass
// files through the test's temporary folder and compare pixels, messages, exit status and which
// outputs were left.
struct GroupCase {
    const char* name;
    // Runs from 0 to 31999. Group g starts at packed byte 3 * g and gives byte g of each plane.
    int group;         // where the group lies in the picture
    uint8_t bytes[3];  // the group as packed
    uint8_t planes[3]; // blue, red and green plane bytes it gives
};

// The patterns follow from the bit order: 0x92 0x49 0x24 is 100 eight times over, so the first bit
// of each pixel is set and the blue byte becomes 0xFF. The last rows sit on both sides of group
// 16000 and at the picture's end, where a wrong offset would show.
const GroupCase group_cases[] = {
    {"colour_7_everywhere", 0, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}},
    {"only_blue", 0, {0x92, 0x49, 0x24}, {0xFF, 0x00, 0x00}},
    {"only_red", 0, {0x49, 0x24, 0x92}, {0x00, 0xFF, 0x00}},
    {"only_green", 0, {0x24, 0x92, 0x49}, {0x00, 0x00, 0xFF}},
    {"leftmost_blue_bit", 0, {0x80, 0x00, 0x00}, {0x80, 0x00, 0x00}},
    {"rightmost_green_bit", 0, {0x00, 0x00, 0x01}, {0x00, 0x00, 0x01}},
    {"last_of_first_half", 15999, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}},
    {"first_of_second_half", 16000, {0x92, 0x49, 0x24}, {0xFF, 0x00, 0x00}},
    {"last_group", 31999, {0x49, 0x24, 0x92}, {0x00, 0xFF, 0x00}},
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of GroupCase.
// Without it a failure prints the struct as raw bytes.
void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.name;
}

class Unpacking : public testing::TestWithParam<GroupCase> {};

// Only one group is set and the rest of the packed picture is zero, so the planes must be zero
// everywhere but at that group's byte.
TEST_P(Unpacking, GivesThePlaneBytesOfItsEightPixels) {
    const GroupCase& c = GetParam();
    std::vector<uint8_t> packed(packed_picture_bytes, 0);
    std::memcpy(&packed[3 * c.group], c.bytes, 3);
    // Filled with 0x5A rather than zero, so that a plane byte the unpacking never writes is
    // noticed by the loop below.
    std::vector<uint8_t> planes(3 * picture_plane_bytes, 0x5A);
    uint8_t* blue = planes.data();
    uint8_t* red = blue + picture_plane_bytes;
    uint8_t* green = red + picture_plane_bytes;
    unpack_picture(packed.data(), blue, red, green);
    EXPECT_EQ(blue[c.group], c.planes[0]);
    EXPECT_EQ(red[c.group], c.planes[1]);
    EXPECT_EQ(green[c.group], c.planes[2]);
    for (int i = 0; i < picture_plane_bytes; i++)
        ASSERT_TRUE(i == c.group || (blue[i] | red[i] | green[i]) == 0) << "plane byte " << i;
    // The group's place on the screen: row g / 80, pixels 8 * (g % 80) onwards.
    int y = c.group / 80, x = 8 * (c.group % 80);
    // Reads the same eight pixels back as colours, with the expected value worked out from the
    // packed bytes and not from the table's planes.
    for (int p = 0; p < 8; p++) {
        uint32_t n = uint32_t(c.bytes[0]) << 16 | uint32_t(c.bytes[1]) << 8 | c.bytes[2];
        // Pixel 0 is shifted down by 21 and pixel 7 by 0. For the bytes 0x80 0x00 0x00, pixel 0
        // gives bits 4, which the next line turns into colour 1.
        int bits = n >> (21 - 3 * p) & 7; // blue x 4 + red x 2 + green
        int colour = (bits & 1) << 2 | (bits & 2) | (bits >> 2);
        EXPECT_EQ(plane_colour(blue, red, green, x + p, y), colour) << "pixel " << p;
    }
}

// The name becomes the end of the test's name, as in
// Groups/Unpacking.GivesThePlaneBytesOfItsEightPixels/only_blue. GoogleTest accepts only letters,
// digits and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(Groups, Unpacking, testing::ValuesIn(group_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Group 15999 is row 199, column 79 of 80, hence pixels 632 to 639. Group 16000 starts row 200 at
// pixel 0.
TEST(Unpacking, HalvesMeetAtRow200) {
    EXPECT_EQ(15999 / 80, 199);
    EXPECT_EQ(8 * (15999 % 80), 632);
    std::vector<uint8_t> packed(packed_picture_bytes, 0);
    // The top bit of a group's first byte is the blue bit of its leftmost pixel, so colour 1 is
    // expected.
    packed[packed_half_bytes - 3] = 0x80; // last group of the first half: pixel (632, 199)
    // The lowest bit of a group's third byte is the green bit of its rightmost pixel, so colour 4
    // is expected.
    packed[packed_half_bytes + 2] = 0x01; // first group of the second half: pixel (7, 200)
    std::vector<uint8_t> planes(3 * picture_plane_bytes);
    uint8_t *blue = planes.data(), *red = blue + picture_plane_bytes;
    uint8_t* green = red + picture_plane_bytes;
    unpack_picture(packed.data(), blue, red, green);
    EXPECT_EQ(plane_colour(blue, red, green, 632, 199), 1);
    EXPECT_EQ(plane_colour(blue, red, green, 7, 200), 4);
    EXPECT_EQ(blue[15999], 0x80);
    EXPECT_EQ(green[16000], 0x01);
}

// Gives a title colour as 0xRRGGBB. Multiplying by 17 stretches a level of 0 to 15 over 0 to 255
// (15 * 17 = 255); a palette level above 15 would not fit its eight bits.
uint32_t title_rgb(int n) {
    const uint8_t* e = title_palette + 3 * n;
    return (e[0] * 17u) << 16 | (e[1] * 17u) << 8 | e[2] * 17u;
}

// A file that cannot be opened gives an empty vector, so callers check the size before they index
// into it.
std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ZelbtoolPack, ThenUnpackGivesThePictureBack) {
    // Every colour at every position within a group, and every group different.
    std::vector<uint32_t> rgb(picture_width * picture_height);
    // Keeps the colour numbers beside the RGB values, as the first group is later packed by hand
    // from them.
    std::vector<uint8_t> colours(rgb.size());
    for (int y = 0; y < picture_height; y++)
        for (int x = 0; x < picture_width; x++) {
            // On row 0 both divisions give 0, so the colour is x % 8. Eight rows further down,
            // pixel 0 has moved on to colour 1.
            int c = (x + y / 8 + x * y / 640) % 8;
            colours[y * picture_width + x] = uint8_t(c);
            rgb[y * picture_width + x] = title_rgb(c);
        }
    std::string dir = testing::TempDir();
    std::string png_error;
    ASSERT_TRUE(
        write_png_rgb(dir + "pack-in.png", rgb.data(), picture_width, picture_height, png_error))
        << png_error;
    ProgramResult pack = run_program("zelbtool pack " + dir + "pack-in.png " + dir + "pack.zpic");
    ASSERT_EQ(pack.status, 0) << pack.out;
    std::vector<uint8_t> packed = read_bytes(dir + "pack.zpic");
    ASSERT_EQ(packed.size(), size_t(packed_picture_bytes));
    // The first group by hand: pixels 0..7 of row 0 are colours 0..7.
    uint32_t n = 0;
    for (int p = 0; p < 8; p++) {
        int c = colours[p];
        // Swaps the lowest and highest bit to go from colour number to packed order. Colours 0 to
        // 7 become 0, 4, 2, 6, 1, 5, 3, 7, which joined make 0x11635F.
        n |= uint32_t((c & 1) << 2 | (c & 2) | (c >> 2)) << (21 - 3 * p);
    }
    // Comparing the bytes themselves matters: the round trip below would also succeed if pack and
    // unpack shared the same wrong bit order.
    EXPECT_EQ(packed[0], uint8_t(n >> 16));
    EXPECT_EQ(packed[1], uint8_t(n >> 8));
    EXPECT_EQ(packed[2], uint8_t(n));

    ProgramResult unpack =
        run_program("zelbtool unpack " + dir + "pack.zpic " + dir + "pack-out.png");
    ASSERT_EQ(unpack.status, 0) << unpack.out;
    int w = 0, h = 0;
    std::vector<uint32_t> back = read_png_pixels(dir + "pack-out.png", w, h);
    ASSERT_EQ(w, picture_width);
    ASSERT_EQ(h, picture_height);
    EXPECT_TRUE(back == rgb);
}

TEST(ZelbtoolPack, RefusesWhatIsNotAPackedPicture) {
    std::string dir = testing::TempDir();
    std::vector<uint32_t> rgb(picture_width * picture_height, title_rgb(2));
    // Index 3 * width + 17 is the pixel (17, 3) that the expected message names.
    rgb[3 * picture_width + 17] = 0x123456;
    std::string png_error;
    ASSERT_TRUE(
        write_png_rgb(dir + "foreign.png", rgb.data(), picture_width, picture_height, png_error))
        << png_error;
    // Writes the first 200 rows of the same buffer, foreign pixel included. The message expected
    // is the one about the size, so the size has to be judged before the colours.
    ASSERT_TRUE(write_png_rgb(dir + "small.png", rgb.data(), picture_width, 200, png_error))
        << png_error;
    // One byte short of 32000 groups of three bytes, and on the next line one byte over. Each
    // stream is a temporary that closes at the end of its statement, so the files are complete
    // before the tool reads them.
    std::ofstream(dir + "short.zpic", std::ios::binary) << std::string(95999, '\0');
    std::ofstream(dir + "long.zpic", std::ios::binary) << std::string(96001, '\0');
    // 65 bytes that claim a picture of 37837 x 37837: refused before anything is made
    // of that size.
    const char huge[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x93\xcd\0\0\x93\xcd\x08\x02\0\0\0"
                        "\x0a\x0b\x98\xca\0\0\0\x08IDAT\x78\x9c\x03\0\0\0\0\x01\x48\x06\x89\xd2"
                        "\0\0\0\0IEND\xae\x42\x60\x82";
    // The length is given because the data holds zero bytes; the 1 taken off is the literal's own
    // terminating zero.
    std::ofstream(dir + "huge.png", std::ios::binary).write(huge, sizeof huge - 1);
    const std::pair<std::string, std::string> cases[] = {
        {"zelbtool pack " + dir + "foreign.png " + dir + "foreign.zpic",
         "foreign.png: pixel (17, 3) is #123456, not one of the eight title colours"},
        {"zelbtool pack " + dir + "small.png " + dir + "small.zpic",
         "small.png: the picture is 640x200, not 640x400"},
        {"zelbtool pack " + dir + "none.png " + dir + "none.zpic", "none.png"},
        {"zelbtool pack " + dir + "huge.png " + dir + "huge.zpic",
         "huge.png: the picture is 37837x37837, not 640x400"},
        {"zelbtool unpack " + dir + "long.zpic " + dir + "long.png",
         "long.zpic: more than 96000 bytes, a packed picture has 96000"},
        {"zelbtool unpack " + dir + "short.zpic " + dir + "short.png",
         "short.zpic: 95999 bytes, a packed picture has 96000"},
        {"zelbtool unpack " + dir + "none.zpic " + dir + "none.png", "cannot open"},
    };
    for (const auto& [command, message] : cases) {
        ProgramResult r = run_program(command);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.out.find(message), std::string::npos) << command << "\n" << r.out;
    }
    // A refusal must also leave no output file under the name it was given.
    for (const char* left :
         {"foreign.zpic", "small.zpic", "none.zpic", "short.png", "huge.zpic", "long.png"})
        EXPECT_FALSE(std::ifstream(dir + left).good()) << left;
}

TEST(ZelbtoolPicture, DrawsTheSameShapesTheSameWay) {
    std::string dir = testing::TempDir();
    // Also covers comments in a source, both on a line of their own and after a shape's arguments.
    std::string source = write_temp_file("shapes.txt", "# two shapes\n"
                                                       "fill 2\n"
                                                       "box 8 0 15 0 7   # one group of white\n"
                                                       "disc 320 200 40 3/5\n");
    for (const char* out : {"shapes-1.png", "shapes-2.png"}) {
        ProgramResult r = run_program("zelbtool picture " + source + " " + dir + out);
        ASSERT_EQ(r.status, 0) << r.out;
    }
    int w = 0, h = 0;
    std::vector<uint32_t> a = read_png_pixels(dir + "shapes-1.png", w, h);
    ASSERT_EQ(w, picture_width);
    ASSERT_EQ(h, picture_height);
    EXPECT_TRUE(a == read_png_pixels(dir + "shapes-2.png", w, h));
    EXPECT_EQ(a[0], title_rgb(2));
    // Pixels 8 and 15 are both white and 16 has the fill again: a box includes both its end
    // columns.
    EXPECT_EQ(a[8], title_rgb(7));
    EXPECT_EQ(a[15], title_rgb(7));
    EXPECT_EQ(a[16], title_rgb(2));
    // The checkerboard of the disc: colour 3 where x + y is even, 5 where it is odd.
    EXPECT_EQ(a[200 * picture_width + 320], title_rgb(3));
    // 321 + 200 is odd and takes the colour after the slash; the centre, with 520, takes the one
    // before it.
    EXPECT_EQ(a[200 * picture_width + 321], title_rgb(5));
}

// Shapes that reach far past the picture are clipped to it: what shows is the part on
// the picture, as if it had been drawn whole, and a shape wholly off it draws nothing.
TEST(ZelbtoolPicture, ClipsShapesThatReachFarPastThePicture) {
    std::string dir = testing::TempDir();
    // Shapes are painted in the order of their lines, so the box and the line show on top of the
    // disc. The sphere's centre is over 45000 dots from the nearest corner of the picture, well
    // beyond its radius of 30000.
    std::string shapes = write_temp_file("far.txt", "fill 0\n"
                                                    "disc 320 200 32767 4\n"
                                                    "box -32768 10 32767 10 5\n"
                                                    "line -32768 20 32767 20 6\n"
                                                    "ring 0 0 32767 32767 200 1\n"
                                                    "sphere 32767 -32768 30000 1 6\n"
                                                    "stars 30000 1 -32768 -32768 -1000 -1000 7\n");
    // Drawn into a picture of its own, so that its shading does not disturb the pixel by pixel
    // check of the other shapes.
    std::string ramp = write_temp_file("far-ramp.txt", "ramp -32768 32767 0 7\n");
    ProgramResult r = run_program("zelbtool picture " + shapes + " " + dir + "far.png");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(run_program("zelbtool picture " + ramp + " " + dir + "far-ramp.png").status, 0);
    int w = 0, h = 0;
    std::vector<uint32_t> a = read_png_pixels(dir + "far.png", w, h);
    ASSERT_EQ(w, picture_width);
    ASSERT_EQ(h, picture_height);
    for (int y = 0; y < picture_height; y++)
        for (int x = 0; x < picture_width; x++) {
            // The disc hides the fill completely: the corners are about 377 dots from its centre,
            // against a radius of 32767.
            const int colour = y == 10 ? 5 : y == 20 ? 6 : 4; // the rest inside the disc
            ASSERT_EQ(a[y * picture_width + x], title_rgb(colour)) << x << "," << y;
        }
    // 65536 rows shading over eight colours: the picture's 400 rows lie in one level.
    std::vector<uint32_t> b = read_png_pixels(dir + "far-ramp.png", w, h);
    ASSERT_EQ(h, picture_height);
    // Compares the top left pixel with the bottom right one, index 255999.
    EXPECT_EQ(b[0], b[399 * picture_width + 639]);
}

TEST(ZelbtoolPicture, NamesTheFileAndLineOfABadShape) {
    const std::pair<std::string, std::string> cases[] = {
        {"fill 1\nsquare 1 2 3 1\n", ":2: unknown command 'square'"},
        {"\n\nbox 1 2 3 4 8\n", ":3: colour '8' is not within 0..7"},
        {"disc 1 2 x 4\n", ":1: a number is missing or malformed"},
        {"poly 3 1 1 5 5\n", ":1: a polygon needs three corners"},
        {"poly 3 1 1 5 5 9\n", ":1: a polygon corner lacks its y"},
        {"line 1 2 3 4 5 6\n", ":1: '6' after the last argument"},
        {"sphere 1 2 3 6 2\n", ":1: a sphere's dark colour comes first"},
        {"fill 1/x\n", ":1: colour '1/x' is malformed"},
        {"path 1 1 1 1 1 10 0 1 7\n", ":1: a path's dot spacing is at least 1"},
        {"disc 320 200 100000 1\n", ":1: the number 100000 is not within -32768..32767"},
        {"box 2147483647 0 2147483647 0 1\n", ":1: the number 2147483647 is not within"},
        {"line -2147483648 0 0 0 1\n", ":1: the number -2147483648 is not within"},
        {"ring 0 0 4 4 99999999999 1\n", ":1: a number is missing or malformed"},
        {"poly 1 0 0 40000 0 0 5\n", ":1: a polygon corner is not within -32768..32767"},
        {"path 1 1 1 1 1 20000 1 1 7\n", ":1: a path takes at most 10000 steps"},
        {"path 1 1 1 1 1 10 1 500 7\n", ":1: a path's dots have a radius of at most 100"},
    };
    int n = 0;
    for (const auto& [text, message] : cases) {
        std::string source = write_temp_file("bad-" + std::to_string(n) + ".txt", text);
        // The number goes up only here, after the source has used it, so both files of a case
        // share it, as in bad-0.txt and bad-0.png.
        std::string out = testing::TempDir() + "bad-" + std::to_string(n++) + ".png";
        ProgramResult r = run_program("zelbtool picture " + source + " " + out);
        EXPECT_EQ(r.status, 1) << text;
        // The message must follow the source's path directly, in the form path:line: text.
        EXPECT_NE(r.out.find(source + message), std::string::npos) << text << r.out;
        EXPECT_FALSE(std::ifstream(out).good()) << text;
    }
}

} // namespace
