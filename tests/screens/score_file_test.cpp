// zelb.scr as the game reads and writes it: the fixed columns and their checks, line
// ends, pieces of long lines, odd characters, the messages and the round trip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "screens_fixture.h"

using namespace std::string_literals;

namespace {

const char created_message[] = "ZELB.SCR を作成します";
// The tests compare this with all the terminal text caught so far, so a second message, or a
// missing line end here, would fail them. The creation message is matched the same way but has no
// line end.
const char malformed_message[] = "ZELB.SCR のデータ形式が違います\n";

// The sample file with some of its lines replaced.
std::string sample_with(const std::vector<std::pair<int, std::string>>& changes,
                        int line_count = score_entries) {
    // line_count may not exceed score_entries, since it indexes sample_lines. A change whose index
    // lies at or past line_count has no effect, and of two changes to one index the later wins.
    std::string s;
    for (int i = 0; i < line_count; i++) {
        // Held as a std::string so that a replacement with NUL bytes inside keeps its full length.
        std::string line = sample_lines[i];
        for (const auto& [at, text] : changes)
            if (at == i) line = text;
        s += line + "\r\n";
    }
    return s;
}

ScoreEntry sample_entry(int i) {
    // Refills the whole of high_scores on each call, so a caller must take its expected entries
    // before it puts its own values into the table.
    fill_sample_table();
    return high_scores[i];
}

ScoreEntry sample_changed(int i, int16_t score, int16_t chapter) {
    ScoreEntry e = sample_entry(i);
    // The score passes through 16 bits without loss: 34463 arrives as -31073 and is stored as
    // 34463 again, and -1 becomes 65535.
    e.score = static_cast<uint16_t>(score);
    e.chapter = chapter;
    return e;
}

ScoreEntry sample_texts(int i, const std::string& name, const char* time) {
    ScoreEntry e = sample_entry(i);
    // The copy stops at the first NUL and at the size of the field. The date stays that of sample
    // entry i.
    std::snprintf(e.name, sizeof e.name, "%s", name.c_str());
    std::snprintf(e.time, sizeof e.time, "%s", time);
    return e;
}

struct LoadCase {
    const char* name;
    std::string file;
    // 0 when all ten entries were read, 1 when a line was refused or missing; with 1 the test also
    // expects malformed_message.
    int16_t result;
    int loaded; // entries read from the file; the others keep what they held
    // Pairs of entry index and expected value. They matter only for indexes below loaded, because
    // the test lays the kept entry over the rest afterwards.
    std::vector<std::pair<int, ScoreEntry>> differ; // read entries not as in the sample
};
// GoogleTest finds this overload through the namespace of LoadCase and prints the case name in
// failures instead of raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<LoadCase> load_cases() {
    std::string mixed_ends;
    for (int i = 0; i < score_entries; i++)
        mixed_ends += std::string(sample_lines[i]) + (i == 9 ? "" : i % 2 ? "\n" : "\r\n");
    std::string longer;
    for (const char* line : sample_lines) longer += std::string(line) + "  AND MORE TEXT\r\n";
    std::string twelve = sample_file() + sample_lines[0] + "\r\n"s + sample_lines[1] + "\r\n";
    // Columns count from 0: score in 0-4, a fixed 0 in column 5, chapter in 7-8, name in 10-21,
    // date in 23-30, time in 32-39, with blanks between. So 012340 means 1234, and 999990 gives
    // 99999, which wraps in 16 bits to 34463. A number ends at its first odd character: 12a450
    // gives 12, and the chapter x7 gives 0.
    return {
        {"cr_lf", sample_file(), 0, 10, {}},
        {"lf_alone", sample_file("\n"), 0, 10, {}},
        {"mixed_ends_last_line_unended", mixed_ends, 0, 10, {}},
        {"more_than_ten_lines", twelve, 0, 10, {}},
        {"longer_than_40_cut_at_40", longer, 0, 10, {}},
        {"nine_lines", sample_with({}, 9), 1, 9, {}},
        {"empty_file", "", 1, 0, {}},
        {"one_in_column_5",
         sample_with({{3, "050001 03 !\"#$%&'()*+, 90/06/07 08:09:10"}}),
         1,
         3,
         {}},
        {"no_blank_in_column_6",
         sample_with({{0, "6553500 0 ZELBORAT MAX 92/12/31 23:59:5"}}),
         1,
         0,
         {}},
        {"no_blank_in_column_31",
         sample_with({{9, "000010 01 LAST         85/05/06_07:08:09"}}),
         1,
         9,
         {}},
        {"empty_line", sample_with({{5, ""}}), 1, 5, {}},
        {"line_ends_before_column_31",
         sample_with({{2, "050000 12              91/11/11"}}),
         1,
         2,
         {}},
        {"line_ends_inside_the_time",
         sample_with({{1, "400000 60 SECOND       92/01/02 03:"}}),
         0,
         10,
         {{1, sample_texts(1, "SECOND      ", "03:")}}},
        // A line of 130 characters is read as a piece of 127 and one of 3; the second
        // piece is the next entry's line and fails its checks.
        {"line_of_130_read_in_pieces",
         sample_with({{0, sample_lines[0] + std::string(90, 'x')}}),
         1,
         1,
         {}},
        {"number_columns_read_as_decimals",
         sample_with({{0, "655350 00 ZELBORAT MAX 92/12/31 23:59:59"},
                      {1, "999990 60 SECOND       92/01/02 03:04:05"},
                      {2, "  3450 12              91/11/11 11:11:11"},
                      {3, "-00010 03 !\"#$%&'()*+, 90/06/07 08:09:10"},
                      {4, "12a450 07 ACE          92/05/03 21:05:09"},
                      {5, "+00770 05 -./012345678 89/01/01 00:00:00"},
                      {6, "009990 x7 :;<=>?@ABCDE 88/02/29 12:00:00"},
                      {7, "001000  7 FGHIJKLMNOPQ 87/03/04 05:06:07"},
                      {8, "000100 -1 RSTUVWXYZ 12 86/04/05 06:07:08"},
                      {9, "000010 7x LAST         85/05/06 07:08:09"}}),
         0,
         10,
         {{1, sample_changed(1, static_cast<int16_t>(34463), 60)},
          {2, sample_changed(2, 345, 12)},
          {3, sample_changed(3, -1, 3)},
          {4, sample_changed(4, 12, 7)},
          {5, sample_changed(5, 77, 5)},
          {6, sample_changed(6, 999, 0)},
          {7, sample_changed(7, 100, 7)},
          {8, sample_changed(8, 10, -1)},
          {9, sample_changed(9, 1, 7)}}},
        {"nul_bytes_end_numbers_and_texts",
         sample_with({{0, "655350 00 ZE\0BORAT MAX 92/12/31 23:59:59"s},
                      {1, "4\0"s + "0000 60 SECOND       92/01/02 03:04:05"},
                      {2, "050000 12              91/11/11 11:1\0:11"s}}),
         0,
         10,
         {{0, sample_texts(0, "ZE", "23:59:59")},
          {1, sample_changed(1, 4, 60)},
          {2, sample_texts(2, "            ", "11:1")}}},
        {"nul_in_column_5",
         sample_with({{4, "01234\0 07 ACE          92/05/03 21:05:09"s}}),
         1,
         4,
         {}},
        // 0x1A ends the text, as in zelb.dat: a line cut by it fails the checks, and
        // nothing after it is read, so the entries after it are missing.
        {"eof_mark_inside_a_line",
         sample_with({{4, "050000 07 ACE\x1a         92/05/03 21:05:09"}}),
         1,
         4,
         {}},
        {"eof_mark_after_a_whole_line", sample_with({{3, sample_lines[3] + "\x1a"s}}), 1, 4, {}},
        {"kana_and_a_lone_cr_kept",
         sample_with({{3, "050000 03 \xb1\xb2\r\x7f CD    ! 90/06/07 08:09:10"}}),
         0,
         10,
         {{3, sample_texts(3, "\xb1\xb2\r\x7f CD    !", "08:09:10")}}},
    };
}

class LoadScores : public ScreensTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadScores, ReadsTheColumnsAndStopsAtTheFirstBadLine) {
    const LoadCase& c = GetParam();
    // The order of these steps matters: sample entries first, then the differences, then the kept
    // entry from c.loaded on. The table itself is filled last, because sample_entry overwrites it.
    ScoreEntry expect[score_entries];
    for (int i = 0; i < score_entries; i++) expect[i] = sample_entry(i);
    for (const auto& [i, e] : c.differ) expect[i] = e;
    // Unlike any sample line, so an entry that load_scores touched after the bad line shows up.
    const ScoreEntry kept = score_entry(777, 77, "KEPT", "kept", "kept");
    for (int i = c.loaded; i < score_entries; i++) expect[i] = kept;
    for (auto& e : high_scores) e = kept;

    write_whole_file(score_file, c.file);
    EXPECT_EQ(load_scores(), c.result);
    EXPECT_EQ(terminal(), c.result ? malformed_message : "");
    for (int i = 0; i < score_entries; i++)
        EXPECT_TRUE(same_entry(high_scores[i], expect[i]))
            << "entry " << i << ": " << describe(high_scores[i]) << ", expected "
            << describe(expect[i]);
    // Reading never changes the file.
    EXPECT_EQ(read_whole_file(score_file), c.file);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, LoadScores, testing::ValuesIn(load_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

using ScoreFile = ScreensTest;

TEST_F(ScoreFile, MissingGivesTheDefaultTableAndIsMadeAtTheFirstSave) {
    // A leftover score that must be gone after the load, proving that the defaults are really put
    // in.
    high_scores[4].score = 99;
    EXPECT_EQ(load_scores(), 0);
    EXPECT_EQ(terminal(), created_message);
    for (const auto& e : high_scores)
        EXPECT_TRUE(same_entry(e, score_entry(0, 0, "------------", "00/00/00", "00:00:00")))
            << describe(e);
    EXPECT_EQ(read_whole_file(score_file), "") << "the file comes into being only with a save";
    // An empty string from read_whole_file could also mean an empty file, so its absence is
    // checked separately.
    EXPECT_NE(access(score_file.c_str(), F_OK), 0);

    save_scores();
    std::string ten;
    for (int i = 0; i < score_entries; i++) ten += "000000 00 ------------ 00/00/00 00:00:00\r\n";
    EXPECT_EQ(read_whole_file(score_file), ten);
}

TEST_F(ScoreFile, WritesTenLinesOfFixedColumnsWithCrLf) {
    fill_sample_table();
    // A name read from an edited file may be short: it is written right-aligned.
    std::snprintf(high_scores[9].name, sizeof high_scores[9].name, "AB");
    save_scores();
    std::string expect = sample_file();
    // Both texts have 12 characters, so the other columns stay in place.
    expect.replace(expect.find("LAST        "), 12, "          AB");
    EXPECT_EQ(read_whole_file(score_file), expect);
    // Ten lines of 40 columns plus CR LF: 10 * 42 = 420.
    EXPECT_EQ(expect.size(), 420u);
}

TEST_F(ScoreFile, WritingThenReadingGivesTheSameTableByteForByte) {
    fill_sample_table();
    save_scores();
    const std::string first = read_whole_file(score_file);
    ScoreEntry written[score_entries];
    std::memcpy(written, high_scores, sizeof written);
    // Without the reset the saved table would still be in memory, and a load that read nothing
    // would pass.
    high_scores_reset();
    EXPECT_EQ(load_scores(), 0);
    EXPECT_EQ(terminal(), "");
    for (int i = 0; i < score_entries; i++) {
        EXPECT_TRUE(same_entry(high_scores[i], written[i]))
            << i << ": " << describe(high_scores[i]);
        // 40 columns and the closing NUL; the line end is not part of the formatted line.
        char line[41];
        format_score_line(high_scores[i], line);
        EXPECT_EQ(std::string(line), sample_lines[i]);
    }
    // Saving what was just read must give the same bytes, so repeated loads and saves do not
    // drift.
    save_scores();
    EXPECT_EQ(read_whole_file(score_file), first);
    // Nothing but zelb.scr is left in the folder.
    EXPECT_EQ(std::filesystem::directory_entry(score_file).file_size(), 420u);
    // Counts each existing entry of the folder, so a temporary file left by either save would make
    // it 2.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.exists();
    EXPECT_EQ(files, 1);
}

} // namespace
