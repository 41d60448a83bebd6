// The ranking screen, the name entry and the sequence after a game: pictures of the
// pages against the texts, cells and colours of the ranking's layout, the typed
// names, the place of a new entry among equal scores, and the file it leaves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "hardware/keyboard.h"
#include "host/run_session.h"
#include "machine/game_state.h"
#include "screens/credits.h"
#include "screens/ranking.h"
#include "screens_fixture.h"

namespace {

// One drawing of the layout: 'W' 16-dot cells, 'N' 8-dot half cells (x column, y
// row), 'S' scale-2 text at dots (x, y).
struct Step {
    char kind;
    // The two colours, handed on as a and b. paint() ignores mode for an 'S' step. A column counts
    // cells of the step's own width, so 'N' column 28 and 'W' column 14 both begin at dot 224.
    int a, b, mode, x, y;
    std::string text;
};

// The ranking as its layout lists it, for a table whose lines read as in zelb.scr.
std::vector<Step> ranking_steps(const std::vector<std::string>& lines, int highlight) {
    // With no highlight the table is drawn in mode 2, which keeps what lies under it. With a
    // highlight it is drawn in mode 0, which is opaque. The title and credits steps below keep
    // their own modes 1 and 2 either way.
    const int m = highlight == -1 ? 2 : 0;
    // The order matters, since later steps paint over earlier ones. "TOP 10" is laid down four
    // times, one dot left, up, right and down of (224, 48), and the colour 15 copy must come last
    // to sit on top of them.
    std::vector<Step> s = {
        {'W', 3, 3, 1, 0, 0, "       ZELBORAT HIGH SCORE RANKING      "},
        {'W', 7, 7, 2, 0, 0, "       ZELBORAT HIGH SCORE RANKING      "},
        {'W', 3, 3, 1, 0, 24, credits_line},
        {'W', 7, 7, 2, 0, 24, credits_line},
        {'S', 7, 7, m, 223, 48, "TOP 10"},
        {'S', 7, 7, m, 224, 47, "TOP 10"},
        {'S', 8, 8, m, 225, 48, "TOP 10"},
        {'S', 8, 8, m, 224, 49, "TOP 10"},
        {'S', 15, 15, m, 224, 48, "TOP 10"},
        {'W', 8, 8, m, 0, 6, "RANK SCORE       NAME         DATE TIME"},
        {'N', 8, 8, m, 28, 6, "cpt."},
        {'W', 8, 8, m, 0, 7, "----------------------------------------"},
        {'W', 8, 8, m, 0, 18, "----------------------------------------"},
    };
    const char* ordinals[10] = {" 1ST", " 2ND", " 3RD", " 4TH", " 5TH",
                                " 6TH", " 7TH", " 8TH", " 9TH", "10TH"};
    for (int i = 0; i < 10; i++) {
        const int c = i == highlight ? 7 : i % 2 ? 9 : 10, row = 8 + i;
        // The cuts below follow the 40-character line of the score file: score at 0, chapter at 7,
        // name at 10, date at 23, time at 32. A line shorter than 32 characters would make substr
        // throw.
        const std::string& l = lines[i];
        s.push_back({'W', c, c, m, 0, row, ordinals[i]});
        s.push_back({'N', c, c, m, 23, row, "PTS"});
        s.push_back({'W', c, c, m, 5, row, l.substr(0, 6)});
        s.push_back({'W', c, c, m, 14, row, l.substr(7, 2)});
        s.push_back({'W', c, c, m, 17, row, l.substr(10, 12)});
        s.push_back({'N', c, c, m, 60, row, l.substr(23, 8)});
        s.push_back({'N', c, c, m, 70, row, l.substr(32, 8)});
    }
    return s;
}

void paint(Picture& p, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        if (s.kind == 'S')
            big_text(p, s.x, s.y, s.a, s.b, s.text.c_str());
        else
            cell_text(p, s.kind == 'W' ? 16 : 8, s.x, s.y, s.a, s.b, s.mode, s.text.c_str());
    }
}

std::vector<std::string> sample_table_lines() {
    return std::vector<std::string>(sample_lines, sample_lines + score_entries);
}
// Each line must stay 40 characters long, with a name of twelve dashes, because these strings are
// also compared with the lines of a saved file.
std::vector<std::string> default_table_lines() {
    return std::vector<std::string>(score_entries, "000000 00 ------------ 00/00/00 00:00:00");
}

struct RankingCase {
    const char* name;
    bool sample;       // the sample table, else the default one (no zelb.scr)
    bool scrambled;    // drawn over a page of noise, else over a blank page
    bool over_ranking; // over the ranking drawn with no highlight first
    // Index of the highlighted line, 0 to 9, or -1 for none.
    int highlight;
};
// googletest finds this by the argument's type, so it has to stay in the same namespace as the
// struct. Without it a failure would print the parameter as raw bytes.
void PrintTo(const RankingCase& c, std::ostream* os) {
    *os << c.name;
}

// The highlights take in the first, a middle and the last line, on both even and odd indices, so
// colour 7 is seen replacing 10 as well as 9.
const RankingCase ranking_cases[] = {
    {"default_table_on_a_blank_page", false, false, false, -1},
    {"sample_table_on_a_blank_page", true, false, false, -1},
    {"transparent_keeps_what_is_under_it", true, true, false, -1},
    {"highlight_over_the_ranking", true, false, true, 4},
    {"highlight_first_line_opaque_over_noise", true, true, false, 0},
    {"highlight_last_line", false, false, true, 9},
};

// ScreensTest carries no parameter itself, so the interface is mixed in here and the plain TEST_F
// tests can share the same fixture.
class RankingPicture : public ScreensTest, public testing::WithParamInterface<RankingCase> {};

TEST_P(RankingPicture, IsTheLayoutsTextsCellsAndColours) {
    const RankingCase& c = GetParam();
    if (c.sample)
        fill_sample_table();
    else
        ASSERT_EQ(load_scores(), 0);
    const auto lines = c.sample ? sample_table_lines() : default_table_lines();
    draw_to_page(0);
    if (c.scrambled) {
        // A fixed seed gives the same noise on each run. The unsigned product wraps by definition,
        // and the shift by 16 skips the low bits, which repeat after short periods in such a
        // generator.
        uint32_t seed = 12345;
        for (int p = 0; p < 4; p++)
            for (auto& b : graphics_memory.planes[0][p])
                b = (seed = seed * 1103515245 + 12345) >> 16;
    }
    // Taken after the noise and before any drawing, so a dot that the layout leaves alone must
    // still match what was there.
    Picture want = page_picture(0);
    // The plain ranking goes onto both the page and the expected picture first, so the comparison
    // shows whether the highlighted drawing covers it as the layout says.
    if (c.over_ranking) {
        draw_ranking(-1);
        paint(want, ranking_steps(lines, -1));
    }
    draw_ranking(static_cast<int16_t>(c.highlight));
    paint(want, ranking_steps(lines, c.highlight));
    Picture got = page_picture(0);
    EXPECT_EQ(picture_difference(got, want), "");
    // The other page is never touched.
    for (int y = 0; y < 400; y += 7)
        for (int x = 0; x < 640; x += 5) ASSERT_EQ(page_pixel(1, x, y), 0);
}

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ranking, RankingPicture, testing::ValuesIn(ranking_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
    const char* name;
    // Ends with \r, since Enter is what closes the entry.
    std::string typed; // character codes as the key buffer gives them
    const char* result;
};
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

// The name holds twelve characters and further ones are dropped, not queued: in
// "ABCDEFGHIJKLMN\bZ" M and N are lost, the backspace removes L and Z takes its place. In a new
// case, do not put a digit or a letter A to F straight after a \x escape, or it becomes part of
// the escape.
const NameCase name_cases[] = {
    {"enter_at_once", "\r", "            "},
    {"lower_case_made_upper", "ace\r", "ACE         "},
    {"thirteenth_character_ignored", "ABCDEFGHIJKLM\r", "ABCDEFGHIJKL"},
    {"backspace_on_nothing", "\b\bA\b\bB\r", "B           "},
    {"backspace_then_type_at_the_end", "ABCDEFGHIJKLMN\bZ\r", "ABCDEFGHIJKZ"},
    {"above_z_ignored", "A[B\\C]D^E_F`G{H|I}J~K\x7f\r", "ABCDEFGHIJK "},
    {"kana_and_high_codes_ignored", "\xb1Z\xdf\x80Y\xff\xa0\r", "ZY          "},
    {"control_codes_ignored", "\tA\x1b\x01\nB\r", "AB          "},
    {"digits_and_blank", "0123456789 9\r", "0123456789 9"},
    {"punctuation_33_to_47", "!\"#$%&'()*+,\r", "!\"#$%&'()*+,"},
    {"punctuation_45_to_64", "-./:;<=>?@\r", "-./:;<=>?@  "},
    {"blank_and_backspace_inside", "A B\b\bC\r", "AC          "},
};

class NameEntry : public ScreensTest, public testing::WithParamInterface<NameCase> {};

TEST_P(NameEntry, TakesTheCharactersTheLayoutAllows) {
    const NameCase& c = GetParam();
    type_chars(c.typed);
    char name[13];
    // Filled with a character that no case expects, so a byte that enter_name() leaves unwritten
    // shows up. The comparison takes all 13 bytes, which checks the blank padding and the closing
    // zero too.
    std::memset(name, 'x', sizeof name);
    enter_name(name);
    EXPECT_EQ(std::string(name, 13), std::string(c.result) + '\0');
    EXPECT_EQ(keyboard.count, 0) << "Enter is the last key read";
}

INSTANTIATE_TEST_SUITE_P(Names, NameEntry, testing::ValuesIn(name_cases),
                         [](const auto& info) { return std::string(info.param.name); });

using NameEntryKeys = ScreensTest;

// Keys pressed and released as a player types: the key buffer brings their characters.
TEST_F(NameEntryKeys, TakeTheCharactersOfTheKeysPressed) {
    // Each key goes down four frames after the one before and is released after two, so the two
    // E's are separate presses. Z, E, E, BACKSPACE, D leaves "ZED".
    uint64_t frame = machine_clock.vsync_count + 1;
    for (const char* key : {"Z", "E", "E", "BACKSPACE", "D", "RETURN"}) {
        const int scan = scan_code_by_name(key);
        ASSERT_GE(scan, 0) << key;
        const uint8_t s = static_cast<uint8_t>(scan);
        pump_add_input({frame, InputKind::key_down, s, key_default_char(s, false), 0});
        pump_add_input({frame + 2, InputKind::key_up, s, 0, 0});
        frame += 4;
    }
    char name[13];
    enter_name(name);
    EXPECT_STREQ(name, "ZED         ");
}

// The page shown while the game waits for a key, caught at one vertical sync.
Picture caught;
uint64_t catch_frame = 0;
// Compares for equality, so the page is copied only if a picture is shown at exactly that count;
// otherwise caught stays as it was.
bool catch_page(const ShownPicture&) {
    if (machine_clock.vsync_count == catch_frame) caught = page_picture(0);
    return true;
}

using NameEntryPicture = ScreensTest;

TEST_F(NameEntryPicture, ShowsTheScoreThePromptTheNameAndTheCursor) {
    game.score = 1234;
    const uint64_t first = machine_clock.vsync_count + 2;
    type_chars("ac", first);
    type_chars("e\r", first + 10);
    // Falls between the two groups of keys: "ac" has been typed and "e" is still five frames away.
    catch_frame = first + 5;
    run_session.backend.show = catch_page;
    char name[13];
    enter_name(name);
    run_session.backend.show = nullptr;

    Picture want;
    cell_text(want, 16, 9, 20, 4, 5, 2, "YOUR SCORE IS");
    // The stored score lacks its last digit, which is always shown as 0: 1234 reads "012340".
    cell_text(want, 16, 23, 20, 4, 5, 2, "012340");
    cell_text(want, 16, 5, 22, 7, 4, 0, "INPUT YOUR NAME:");
    cell_text(want, 16, 21, 22, 7, 7, 0, "AC          ");
    // The cursor stands on the next free cell, column 21 plus two typed characters, and is painted
    // after the name because the name's blanks cover that cell.
    cell_text(want, 16, 23, 22, 3, 5, 0, "*");
    EXPECT_EQ(picture_difference(caught, want), "") << "waiting for the third character";

    // Enter takes the cursor away and leaves the name as typed.
    cell_text(want, 16, 21, 22, 7, 7, 0, "ACE         ");
    // The third letter has moved the cursor to column 24, so that cell is left as a blank in the
    // cursor's colours, not the name's.
    cell_text(want, 16, 24, 22, 3, 5, 0, " ");
    Picture got = page_picture(0);
    EXPECT_EQ(picture_difference(got, want), "") << "after Enter";
}

// A table of ten scores with equal ones in it, named by their places.
void fill_ladder() {
    const uint16_t scores[10] = {900, 800, 800, 800, 500, 400, 300, 200, 100, 50};
    for (int i = 0; i < 10; i++)
        high_scores[i] =
            score_entry(scores[i], 3, ("E" + std::to_string(i)).c_str(), "91/01/01", "10:00:00");
}

struct InsertCase {
    const char* name;
    // Without the final 0 that the screen and the file add.
    uint16_t score;
    int16_t place;
    const char* order; // the names afterwards
};
void PrintTo(const InsertCase& c, std::ostream* os) {
    *os << c.name;
}

// An entry goes in before the first score that is strictly lower. 800 ties with places 1 to 3 and
// lands on 4, while 801 lands on 1. The tenth entry, E9, drops out each time.
const InsertCase insert_cases[] = {
    {"new_best_drops_the_tenth", 901, 0, "ACE E0 E1 E2 E3 E4 E5 E6 E7 E8"},
    {"just_above_equal_ones", 801, 1, "E0 ACE E1 E2 E3 E4 E5 E6 E7 E8"},
    {"equal_goes_below_all_equals", 800, 4, "E0 E1 E2 E3 ACE E4 E5 E6 E7 E8"},
    {"equal_to_a_single_one", 500, 5, "E0 E1 E2 E3 E4 ACE E5 E6 E7 E8"},
    {"just_above_the_tenth", 51, 9, "E0 E1 E2 E3 E4 E5 E6 E7 E8 ACE"},
};

class HighScoreEntry : public ScreensTest, public testing::WithParamInterface<InsertCase> {};

TEST_P(HighScoreEntry, GoesBelowEqualScoresAndIsSaved) {
    const InsertCase& c = GetParam();
    fill_ladder();
    game.score = c.score;
    game.chapter = 7;
    type_chars("ace\r");
    EXPECT_EQ(enter_high_score(), c.place);
    std::string order;
    for (const auto& e : high_scores) {
        std::string name = e.name;
        // Cuts the padding blanks. For a name of blanks alone, npos + 1 wraps to 0 and gives an
        // empty string.
        order += (order.empty() ? "" : " ") + name.substr(0, name.find_last_not_of(' ') + 1);
    }
    EXPECT_EQ(order, c.order);
    const ScoreEntry& e = high_scores[c.place];
    EXPECT_TRUE(same_entry(e, score_entry(c.score, 7, "ACE         ", "92/05/03", "21:05:09")))
        << describe(e);

    // The file holds the new table.
    const std::string file = read_whole_file(score_file);
    // Ten lines of 40 characters, each followed by \r\n, make 420 bytes, so the line for place 4
    // begins at byte 168.
    ASSERT_EQ(file.size(), 420u);
    char line[41];
    format_score_line(e, line);
    char want[41];
    // Five digits and then a literal 0, so 901 becomes "009010". A 16-bit score never needs more
    // than five digits.
    std::snprintf(want, sizeof want, "%05u0 07 ACE          92/05/03 21:05:09", c.score);
    EXPECT_EQ(std::string(line), want);
    EXPECT_EQ(file.substr(42 * c.place, 42), std::string(want) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Places, HighScoreEntry, testing::ValuesIn(insert_cases),
                         [](const auto& info) { return std::string(info.param.name); });

using AfterGame = ScreensTest;

// Only a score above the tenth enters the table; an equal one is shown under the ranking with no
// name asked for, no file written and no music left playing.
TEST_F(AfterGame, ScoreEqualToTheTenthIsOnlyShown) {
    fill_sample_table();
    game.score = 1; // the tenth entry's score
    after_game_scores();
    Picture want;
    paint(want, ranking_steps(sample_table_lines(), -1));
    cell_text(want, 16, 9, 20, 1, 3, 0, "YOUR SCORE IS");
    cell_text(want, 16, 23, 20, 1, 3, 0, "000010");
    Picture got = page_picture(0);
    EXPECT_EQ(picture_difference(got, want), "");
    EXPECT_EQ(graphics_memory.shown_page, 0);
    EXPECT_EQ(music.playing, 0);
    EXPECT_EQ(std::string(high_scores[9].name), "LAST        ");
    EXPECT_NE(access(score_file.c_str(), F_OK), 0) << "nothing is saved";
    for (int i = 0; i < 16; i++)
        for (int k = 0; k < 3; k++) EXPECT_EQ(graphics_memory.analog_palette[i][k], 0);
}

TEST_F(AfterGame, NewEntryIsTypedSavedAndHighlightedWithTheMusicOn) {
    ASSERT_EQ(load_scores(), 0); // no zelb.scr: the default table
    game.score = 1234;
    game.chapter = 7;
    type_chars("ace\r", machine_clock.vsync_count + 60); // after the fade-in
    after_game_scores();

    // Built in the order the screen is drawn: plain ranking, score line, then the highlighted
    // ranking. The score line on row 20 survives because the ranking draws nothing there.
    Picture want;
    paint(want, ranking_steps(default_table_lines(), -1));
    cell_text(want, 16, 9, 20, 4, 5, 2, "YOUR SCORE IS");
    cell_text(want, 16, 23, 20, 4, 5, 2, "012340");
    const std::string file = read_whole_file(score_file);
    ASSERT_EQ(file.size(), 420u);
    std::vector<std::string> lines;
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(file.substr(42 * i + 40, 2), "\r\n");
        lines.push_back(file.substr(42 * i, 40));
    }
    // Time runs on while the name is typed, so the seconds are not fixed here. The lines read back
    // from the file, seconds included, then serve as the expected text of the highlighted ranking.
    EXPECT_EQ(lines[0].substr(0, 31), "012340 07 ACE          92/05/03");
    EXPECT_EQ(lines[0].substr(31, 7), " 21:05:") << "a second or two after the start";
    // The nine remaining default entries have moved down one place, and the last one is gone.
    for (int i = 1; i < 10; i++) EXPECT_EQ(lines[i], default_table_lines()[i]);
    paint(want, ranking_steps(lines, 0));
    // Row 22 comes back from the blank page 1.
    for (int y = 22 * 16; y < 23 * 16; y++)
        for (int x = 0; x < 640; x++) want.at(x, y) = 0;
    Picture got = page_picture(0);
    EXPECT_EQ(picture_difference(got, want), "");

    EXPECT_EQ(graphics_memory.shown_page, 0);
    // Song 1 is still playing on repeat on return, although the palette has gone black.
    EXPECT_EQ(music.playing, 1);
    EXPECT_EQ(music.current_song, 1);
    EXPECT_EQ(music.repeat, 1);
    for (int i = 0; i < 16; i++)
        for (int k = 0; k < 3; k++) EXPECT_EQ(graphics_memory.analog_palette[i][k], 0);
}

} // namespace
