// The saved text screen and hidden page, with memory running short, and reverse
// video for a whole row.
#include <gtest/gtest.h>

#include <cstring>

#include "hardware/graphics_memory.h"
#include "text_layer_helpers.h"

namespace {

// Checks saving and restoring of the text screen and of graphics page 1, then the reverse
// attribute of a text row. The save tests fill memory with known values, save, overwrite and
// restore, so the values found afterwards tell what the copy held. A second save leaves a held
// copy alone, and a restore gives the copy up, so a further restore changes nothing.
// saved_screens.blocks_left makes memory run short at a chosen block.
TEST(TextScreenSave, TwiceKeepsTheFirstCopyAndRestoresOnce) {
    ASSERT_TRUE(start_text_machine());
    console_write("USER\x1b[4;5H");
    const uint8_t work[3] = {1, 2, 3};
    std::memcpy(text_memory.console_work, work, 3);
    EXPECT_EQ(text_screen_save(), 0);
    console_write("\x1b[2J\x1b[>5hGAME");
    std::memset(text_memory.console_work, 9, 3);
    EXPECT_EQ(text_screen_save(), 0); // already saved: the user's screen stays in the copy
    EXPECT_EQ(row_text(0), "GAME");

    EXPECT_EQ(text_screen_restore(), 0);
    EXPECT_EQ(row_text(0), "USER");
    // The escape sequence counts from 1 and these fields from 0, so 4;5 is row 3, column 4.
    EXPECT_EQ(text_memory.cursor_row, 3);
    EXPECT_EQ(text_memory.cursor_col, 4);
    EXPECT_TRUE(text_memory.cursor_visible);
    EXPECT_EQ(std::memcmp(text_memory.console_work, work, 3), 0);

    console_write("\x1b[2JAFTER\x1b[>5h");
    // The result is 0 with or without a copy, so only the screen and cursor show that nothing was
    // put back.
    EXPECT_EQ(text_screen_restore(), 0); // nothing held any more
    EXPECT_EQ(row_text(0), "AFTER");
    EXPECT_FALSE(text_memory.cursor_visible);
}

TEST(TextScreenSave, NoMemoryReportsOneAndRestoreDoesNothing) {
    ASSERT_TRUE(start_text_machine());
    saved_screens.blocks_left = 0;
    console_write("USER");
    EXPECT_EQ(text_screen_save(), 1);
    console_write("\x1b[2J\x1b[>5h");
    EXPECT_EQ(text_screen_restore(), 0);
    EXPECT_EQ(row_text(0), "");
    EXPECT_FALSE(text_memory.cursor_visible);
}

// A save that runs short returns 1 but keeps the planes it got: with one block, plane 0 comes back
// and restore still returns 1. Restore returns 0 only when no plane is held. A blocks_left of -1
// sets no limit here.
struct BackPageCase {
    const char* name;
    int16_t blocks_left;
    int16_t save_result;
    int planes_restored;
    int16_t restore_result;
};

const BackPageCase back_page_cases[] = {
    {"enough_memory", -1, 0, 4, 1},
    {"second_plane_short", 1, 1, 1, 1},
    {"first_plane_short", 0, 1, 0, 0},
};

class BackPage : public testing::TestWithParam<BackPageCase> {};

TEST_P(BackPage, SavesAndRestoresTheHeldPlanes) {
    const BackPageCase& c = GetParam();
    ASSERT_TRUE(start_text_machine());
    // Each plane gets its own value, so planes restored in the wrong order would show.
    for (int p = 0; p < 4; p++) std::memset(graphics_memory.planes[1][p], 0x10 + p, plane_bytes);
    std::memset(graphics_memory.planes[0][0], 0x55, plane_bytes);
    // Page 1 is selected so that the check after the save proves the switch to page 0, which
    // happens even when memory is short.
    gfx_set_drawing_page(1);
    saved_screens.blocks_left = c.blocks_left;
    EXPECT_EQ(back_page_save(), c.save_result);
    EXPECT_EQ(graphics_memory.drawing_page, 0);

    for (int p = 0; p < 4; p++) std::memset(graphics_memory.planes[1][p], 0xEE, plane_bytes);
    EXPECT_EQ(back_page_restore(), c.restore_result);
    EXPECT_EQ(graphics_memory.drawing_page, 0);
    for (int p = 0; p < 4; p++) {
        // With one plane held, plane 0 wants 0x10 and planes 1 to 3 keep the 0xEE written after
        // the save.
        uint8_t want = p < c.planes_restored ? 0x10 + p : 0xEE;
        EXPECT_EQ(graphics_memory.planes[1][p][0], want) << "plane " << p;
        EXPECT_EQ(graphics_memory.planes[1][p][plane_bytes - 1], want) << "plane " << p;
    }
    EXPECT_EQ(graphics_memory.planes[0][0][0], 0x55); // page 0 untouched
    EXPECT_EQ(back_page_restore(), 0);                // nothing held any more
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Memory, BackPage, testing::ValuesIn(back_page_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackPageSave, SecondSaveKeepsTheFirstCopy) {
    ASSERT_TRUE(start_text_machine());
    std::memset(graphics_memory.planes[1][2], 0x33, plane_bytes);
    EXPECT_EQ(back_page_save(), 0);
    std::memset(graphics_memory.planes[1][2], 0x44, plane_bytes);
    gfx_set_drawing_page(1);
    EXPECT_EQ(back_page_save(), 0);
    EXPECT_EQ(graphics_memory.drawing_page, 0);
    EXPECT_EQ(back_page_restore(), 1);
    EXPECT_EQ(graphics_memory.planes[1][2][100], 0x33);
}

// Only an on value of 1 sets the bit (0xE1 to 0xE5); 2 clears it just as 0 does.
struct ReverseCase {
    int16_t on;
    uint8_t before, after;
};

TEST(TextRowReverse, SetsOrClearsBitTwoOfTheWholeRow) {
    const ReverseCase cases[] = {
        {1, 0xE1, 0xE5}, {1, 0xE5, 0xE5}, {0, 0xE5, 0xE1}, {2, 0xE5, 0xE1}, {0, 0x47, 0x43},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(start_text_machine());
        for (int i = 0; i < text_cells; i++) text_memory.attrs[i] = c.before;
        text_row_reverse(3, c.on);
        for (int col = 0; col < text_columns; col++)
            ASSERT_EQ(text_memory.attrs[3 * text_columns + col], c.after) << "column " << col;
        // The last cell of row 2 and the first of row 4 border row 3 in memory, so a run one cell
        // too long at either end shows here.
        EXPECT_EQ(text_memory.attrs[2 * text_columns + 79], c.before);
        EXPECT_EQ(text_memory.attrs[4 * text_columns], c.before);
    }
}

} // namespace
