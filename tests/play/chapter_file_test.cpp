// The chapter file: the header and wall searches over small zelb.dat files of our
// own, with the game's number rules, and the broken-file ending with its message,
// exit status 1 and the line that tells where the fault is.
#include "play/chapter_file.h"

#include <array>
#include <filesystem>

#include "host/files/host_files.h"
#include "host/run_end.h"
#include "machine/data_files.h"
#include "machine/messages.h"
#include "machine/run_end_report.h"
#include "play_fixture.h"

namespace {

// How one read ended, as judged by ChapterFileTest::read: a RunEnd with a status other than 0 is
// broken, a header read that returns with chapter 0 in its record is no_chapter, and the rest is
// found. A wall read can therefore end as found or broken, but not as no_chapter.
enum class Outcome { found, no_chapter, broken };

struct ReadCase {
    const char* what;
    std::string text; // zelb.dat; "" for no file at all
    int16_t chapter;
    int16_t wall; // 0: the header search
    Outcome outcome;
    std::array<int16_t, 10> fields; // header: 10 fields; wall: the first 7
    // Lines count from 1. In a broken case 0 means that the diagnostic names the file with no line
    // number; in a no_chapter case the value is not compared.
    int32_t line;                   // the matching line, or the line the fault is named at
};

// The fields differ from 0 and mostly from each other, so a field that a later short line leaves
// unwritten shows in the result: after "5,9,9" the header of chapter 5 still ends in
// 3,4,5,6,7,8,2.
const std::string chapter4 = "4,1,2,3,4,5,6,7,8,2\n";

// The length counts the ';' but no line end, which the caller adds where wanted. It must be at
// least 1, as length - 1 would wrap round for 0.
std::string long_comment(size_t length) {
    return ";" + std::string(length - 1, 'x');
}

class ChapterFileTest : public PlayTest {
  protected:
    // Points the data file paths into the test's temporary directory, then removes a chapter file
    // left there by an earlier test, so that each test starts without one.
    void SetUp() override {
        PlayTest::SetUp();
        find_program_directory(testing::TempDir() + "zelb");
        std::remove(data_file_path(file_chapters));
    }
    static void write_chapters(const std::string& text) { write_temp_file("zelb.dat", text); }

    // Runs the game's read and tells how it ended, with the terminal's and standard
    // error's texts of a broken file.
    struct Ending {
        Outcome outcome;
        // Stays all zero for a broken file; a wall read fills the first seven and leaves the last
        // three at zero.
        std::array<int16_t, 10> fields{};
        std::string terminal, diagnostic;
    };
    // Starts from zeroed records, so a field that no line wrote comes back as 0. The game's read
    // functions give no line number, which is why the table test calls the find functions once
    // more for it.
    static Ending read(int16_t chapter, int16_t wall) {
        Ending e{Outcome::found, {}, "", ""};
        ChapterHeader h{};
        WallRecord w{};
        messages_reset();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int status = 0;
        try {
            if (wall == 0)
                read_chapter_header(chapter, h);
            else
                read_wall(chapter, wall, w);
        } catch (const RunEnd& end) {
            status = end.status;
            // The report has to be made while both streams are still being captured, or its texts
            // would miss the Ending and land in the test's own output.
            run_end_report(end);
        }
        e.terminal = testing::internal::GetCapturedStdout();
        e.diagnostic = testing::internal::GetCapturedStderr();
        if (status != 0) {
            EXPECT_EQ(status, 1);
            e.outcome = Outcome::broken;
        } else if (wall == 0) {
            e.fields = {h.chapter,      h.small_count, h.medium_count,   h.large_count,
                        h.gravity_x,    h.gravity_y,   h.force_strength, h.force_cell_x,
                        h.force_cell_y, h.wall_count};
            // A missing file, a file that ends before the header and a request for chapter 0 all
            // return normally, and the 0 in the chapter field is what tells them from a found
            // header.
            if (h.chapter == 0) e.outcome = Outcome::no_chapter;
        } else {
            e.fields = {w.chapter, w.wall_number, w.kind, w.first_x, w.first_y, w.last_x, w.last_y};
        }
        return e;
    }
};

TEST_F(ChapterFileTest, SearchesAsTheGameReadsTheFile) {
    // Some results worked out: 70000 - 65536 = 4464, -70000 + 65536 = -4464, and 32768 becomes
    // -32768 in 16 signed bits. "5,9,,9" stops at the second comma, so the fields after 5,9 remain
    // those of chapter 4. When a wall line is missing, the fault is named at the chapter's header,
    // not at the last line. The literal with ^Z is split in two because a hex escape would
    // otherwise take the 4 after it as another digit.
    const ReadCase cases[] = {
        {"comments and other chapters' wall lines passed over",
         "; the first chapters\n#5,1,1,3,3,4,4\n#2,1,0,1,2,3,4\n3,1,0,0,0,0,0,0,0,0\n"
         "5,2,1,0,0,1,-3,10,12,1\n",
         5,
         0,
         Outcome::found,
         {5, 2, 1, 0, 0, 1, -3, 10, 12, 1},
         5},
        {"a wall line before its header is found",
         "#5,1,1,3,3,4,4\n5,0,0,1,0,0,0,0,0,1\n",
         5,
         1,
         Outcome::found,
         {5, 1, 1, 3, 3, 4, 4},
         1},
        {"the blank line is harmless to the wall search",
         "1,1,0,0,0,0,0,0,0,1\n\n   \n#1,1,2,5,6,7,8\n",
         1,
         1,
         Outcome::found,
         {1, 1, 2, 5, 6, 7, 8},
         4},
        {"a blank line before the wanted header",
         "1,1,0,0,0,0,0,0,0,0\n\n2,1,0,0,0,0,0,0,0,0\n",
         2,
         0,
         Outcome::broken,
         {},
         2},
        {"a line of blanks before the wanted header",
         "1,1,0,0,0,0,0,0,0,0\n \t \n2,1\n",
         2,
         0,
         Outcome::broken,
         {},
         2},
        {"a blank line after the wanted header is never read",
         "1,1,0,0,0,0,0,0,0,0\n\n",
         1,
         0,
         Outcome::found,
         {1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
         1},
        {"\"5\" alone takes chapter 4's other fields",
         chapter4 + "5\n",
         5,
         0,
         Outcome::found,
         {5, 1, 2, 3, 4, 5, 6, 7, 8, 2},
         2},
        {"a short line keeps what earlier lines gave",
         chapter4 + "5,9,9\n",
         5,
         0,
         Outcome::found,
         {5, 9, 9, 3, 4, 5, 6, 7, 8, 2},
         2},
        {"two headers for one chapter: the first counts",
         "7,1,0,0,0,0,0,0,0,0\n7,3,3,3,3,3,3,3,3,3\n",
         7,
         0,
         Outcome::found,
         {7, 1, 0, 0, 0, 0, 0, 0, 0, 0},
         1},
        {"two wall lines for one wall: the first counts",
         "#7,1,1,1,1,1,1\n#7,1,2,2,2,2,2\n",
         7,
         1,
         Outcome::found,
         {7, 1, 1, 1, 1, 1, 1},
         1},
        {"a line of letters passed over",
         "Chapter five\n5,1,0,0,0,0,0,0,0,0\n",
         5,
         0,
         Outcome::found,
         {5, 1, 0, 0, 0, 0, 0, 0, 0, 0},
         2},
        {"a '#' line of letters passed over",
         "#five\n#5,2,1,1,2,3,4\n",
         5,
         2,
         Outcome::found,
         {5, 2, 1, 1, 2, 3, 4},
         2},
        {"a '#' with no number",
         "#5,1,1,1,2,3,4\n#  \n#5,2,1,1,2,3,4\n",
         5,
         2,
         Outcome::broken,
         {},
         2},
        {"blanks before numbers, anything after the last one",
         "  5,\t1, 2,3,4,5,6,7,8,0 and so on\n",
         5,
         0,
         Outcome::found,
         {5, 1, 2, 3, 4, 5, 6, 7, 8, 0},
         1},
        {"a blank before a comma ends the line's numbers",
         chapter4 + "5 ,9,9\n",
         5,
         0,
         Outcome::found,
         {5, 1, 2, 3, 4, 5, 6, 7, 8, 2},
         2},
        {"a double comma ends the line's numbers",
         chapter4 + "5,9,,9\n",
         5,
         0,
         Outcome::found,
         {5, 9, 2, 3, 4, 5, 6, 7, 8, 2},
         2},
        {"numbers keep their low 16 bits, a sign is read",
         "6,70000,-70000,+3,32768,0,0,0,0,0\n",
         6,
         0,
         Outcome::found,
         {6, 4464, -4464, 3, -32768, 0, 0, 0, 0, 0},
         1},
        {"a wall line short of numbers keeps the earlier wall's",
         "#1,1,1,2,3,4,5\n#1,2\n",
         1,
         2,
         Outcome::found,
         {1, 2, 1, 2, 3, 4, 5},
         2},
        {"chapter 0", "0,1,0,0,0,0,0,0,0,0\n", 0, 0, Outcome::no_chapter, {}, 0},
        {"the end of the file before the header",
         "1,1,0,0,0,0,0,0,0,0\n2,1",
         3,
         0,
         Outcome::no_chapter,
         {},
         0},
        {"the end of the file before a wall line, named at the chapter's header",
         "1,1,0,0,0,0,0,0,0,2\n#1,1,1,2,2,3,3\n",
         1,
         2,
         Outcome::broken,
         {},
         1},
        {"no file at all", "", 1, 0, Outcome::no_chapter, {}, 0},
        {"no file when a wall is read", "", 1, 1, Outcome::broken, {}, 0},
        {"more than 9 walls",
         "1,1,0,0,0,0,0,0,0,9\n2,1,0,0,0,0,0,0,0,10\n",
         2,
         0,
         Outcome::broken,
         {},
         2},
        {"9 walls",
         "1,1,0,0,0,0,0,0,0,9\n",
         1,
         0,
         Outcome::found,
         {1, 1, 0, 0, 0, 0, 0, 0, 0, 9},
         1},
        {"a negative wall count is taken as it stands",
         "1,1,0,0,0,0,0,0,0,-4\n",
         1,
         0,
         Outcome::found,
         {1, 1, 0, 0, 0, 0, 0, 0, 0, -4},
         1},
        {"a line longer than 254 characters is read in pieces",
         long_comment(254) + "8,1,0,0,0,0,0,0,0,0\n",
         8,
         0,
         Outcome::found,
         {8, 1, 0, 0, 0, 0, 0, 0, 0, 0},
         1},
        {"a comment of exactly 254 characters leaves a blank piece",
         long_comment(254) + "\n8,1,0,0,0,0,0,0,0,0\n",
         8,
         0,
         Outcome::broken,
         {},
         1},
        {"a comment of 253 characters is one piece",
         long_comment(253) + "\n8,1,0,0,0,0,0,0,0,0\n",
         8,
         0,
         Outcome::found,
         {8, 1, 0, 0, 0, 0, 0, 0, 0, 0},
         2},
        {"CR LF line ends and ^Z as the end of the file",
         "; dos\r\n#3,1,1,2,2,3,3\r\n3,1,0,0,0,0,0,0,0,1\r\n\x1a"
         "4,1,0,0,0,0,0,0,0,0\r\n",
         4,
         0,
         Outcome::no_chapter,
         {},
         0},
        {"CR LF lines are lines",
         "; dos\r\n#3,1,1,2,2,3,3\r\n3,1,0,0,0,0,0,0,0,1\r\n",
         3,
         0,
         Outcome::found,
         {3, 1, 0, 0, 0, 0, 0, 0, 0, 1},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the case before must go first, since a case with an empty text writes none
        // and has to meet a missing file.
        std::remove(data_file_path(file_chapters));
        if (!c.text.empty()) write_chapters(c.text);
        const Ending e = read(c.chapter, c.wall);
        // Leaves the whole test at the first wrong outcome, as the checks below depend on which
        // outcome it was.
        ASSERT_EQ(e.outcome, c.outcome);
        if (c.outcome == Outcome::broken) {
            EXPECT_NE(e.terminal.find("ZELB.DAT エラー"), std::string::npos) << e.terminal;
            // With a line of 5 the path is followed by ":5: ", with 0 by ": " alone.
            const std::string where =
                data_file_path(file_chapters) +
                (c.line > 0 ? ":" + std::to_string(c.line) + ": " : std::string(": "));
            // Searching backwards from position 0 can match at the very start and nowhere else, so
            // this is a test for the prefix.
            EXPECT_EQ(e.diagnostic.rfind("zelb: " + where, 0), 0u) << e.diagnostic;
            // The first line end must be the last character, so the diagnostic is exactly one
            // line. For an empty text both sides would be npos and agree, but the prefix check has
            // then already failed.
            EXPECT_EQ(e.diagnostic.find('\n'), e.diagnostic.size() - 1) << e.diagnostic;
            continue;
        }
        EXPECT_TRUE(e.diagnostic.empty()) << e.diagnostic;
        if (c.outcome == Outcome::found) {
            // Wall cases list seven values, so the comparison stops at the number of fields the
            // record really has.
            const int n = c.wall == 0 ? header_fields : wall_fields;
            for (int i = 0; i < n; i++) EXPECT_EQ(e.fields[i], c.fields[i]) << "field " << i + 1;
            ChapterHeader h{};
            WallRecord w{};
            const SearchResult r =
                c.wall == 0 ? find_chapter_header(data_file_path(file_chapters), c.chapter, h)
                            : find_wall(data_file_path(file_chapters), c.chapter, c.wall, w);
            EXPECT_EQ(r.end, SearchEnd::found);
            EXPECT_EQ(r.line, c.line);
        } else {
            EXPECT_EQ(e.fields[0], 0);
        }
    }
}

TEST_F(ChapterFileTest, SearchEndsAndTheirProblems) {
    write_chapters("1,1,0,0,0,0,0,0,0,1\n; x\n\n#2,1,1\n#\n");
    const char* path = data_file_path(file_chapters);
    ChapterHeader h{};
    WallRecord w{};
    struct Case {
        SearchResult result;
        SearchEnd end;
        int32_t line;
        const char* problem_part;
    } cases[] = {
        {find_chapter_header(path, 2, h), SearchEnd::blank_line, 3, "blank line"},
        {find_wall(path, 2, 1, w), SearchEnd::found, 4, ""},
        {find_wall(path, 2, 2, w), SearchEnd::empty_wall, 5, "no number after '#'"},
        {find_wall(path, 1, 1, w), SearchEnd::empty_wall, 5, "no number after '#'"},
        {find_chapter_header(path, 0, h), SearchEnd::end_of_file, 0, "without a header"},
        {find_chapter_header("/nonexistent/zelb.dat", 1, h), SearchEnd::no_file, 0,
         "cannot be opened"},
        // A folder of that name is no chapter file either, and no empty one.
        {find_chapter_header(testing::TempDir().c_str(), 1, h), SearchEnd::no_file, 0,
         "cannot be opened"},
        {find_wall(testing::TempDir().c_str(), 1, 1, w), SearchEnd::no_file, 0, "cannot be opened"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result.end, c.end) << c.problem_part;
        EXPECT_EQ(c.result.line, c.line) << c.problem_part;
        // The same chapter 2 and wall 0 go in for every case, whatever was searched for, so
        // problem_part may hold only words that don't depend on those numbers. Wall 0 asks for the
        // wording of a header search.
        const std::string problem = search_problem(c.result, 2, 0);
        EXPECT_NE(problem.find(c.problem_part), std::string::npos) << problem;
    }
    write_chapters("3,1\n#3,1,1,2,2,3,3\n");
    const SearchResult end = find_wall(path, 3, 2, w);
    EXPECT_EQ(end.end, SearchEnd::end_of_file);
    // The search itself gives the last line of the file here. That differs from read_wall, whose
    // diagnostic for a missing wall names the line of the chapter's header.
    EXPECT_EQ(end.line, 2);
    EXPECT_EQ(search_problem(end, 3, 2), "the file ends without the wall line #3,2");
}

// Lookups answered again from a version of the file already searched: the same
// answers as the search, for records passed in with fields of their own, and new
// answers (or none) once the file is another or gone.
TEST_F(ChapterFileTest, KeptLookupsAnswerAsTheSearchDid) {
    // The setting is shared by the whole program, so it is kept here and put back at the end. The
    // checks in this test are all EXPECT, which carry on after a failure; an ASSERT would return
    // early and leave 0 behind for later tests.
    const int64_t settle = file_settle_ns;
    file_settle_ns = 0; // every stamp settled as soon as the file is written
    const char* path = data_file_path(file_chapters);
    // Packs the end, the line and the ten fields into one array, so a single comparison covers the
    // whole answer. The fill value marks the fields that the search did not write.
    const auto header = [path](int16_t chapter, int16_t fill) {
        ChapterHeader h{fill, fill, fill, fill, fill, fill, fill, fill, fill, fill};
        const SearchResult r = find_chapter_header(path, chapter, h);
        return std::array<int32_t, 12>{int32_t(r.end), r.line,         h.chapter,
                                       h.small_count,  h.medium_count, h.large_count,
                                       h.gravity_x,    h.gravity_y,    h.force_strength,
                                       h.force_cell_x, h.force_cell_y, h.wall_count};
    };
    // The same for a wall: the end, the line and seven fields.
    const auto wall = [path](int16_t chapter, int16_t number, int16_t fill) {
        WallRecord w{fill, fill, fill, fill, fill, fill, fill};
        const SearchResult r = find_wall(path, chapter, number, w);
        return std::array<int32_t, 9>{int32_t(r.end), r.line,    w.chapter, w.wall_number, w.kind,
                                      w.first_x,      w.first_y, w.last_x,  w.last_y};
    };
    // The lines give only some numbers: the fields no line before the match wrote
    // stay as passed in.
    write_chapters("1,1\n#1,1\n2,4\n#2,1,0\n3,0,0,1\n");
    // Each lookup is made twice with the same fill, and the second must equal the first. Going
    // through three fills for the same chapters shows up an answer that had kept the fields of an
    // earlier caller's record.
    for (int16_t fill : {0, 7, -3}) {
        for (int16_t c : {1, 2, 3, 4}) {
            const auto first = header(c, fill);
            EXPECT_EQ(header(c, fill), first) << "chapter " << c << " fill " << fill;
        }
        for (int16_t c : {1, 2}) {
            const auto first = wall(c, 1, fill);
            EXPECT_EQ(wall(c, 1, fill), first) << "chapter " << c << " fill " << fill;
        }
    }
    EXPECT_EQ(header(2, 7), (std::array<int32_t, 12>{0, 3, 2, 4, 7, 7, 7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(header(2, 0), (std::array<int32_t, 12>{0, 3, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(wall(2, 1, 9), (std::array<int32_t, 9>{0, 4, 2, 1, 0, 9, 9, 9, 9}));
    EXPECT_EQ(header(4, 0)[0], int32_t(SearchEnd::end_of_file));
    // Another file in its place: chapter 2 has moved and chapter 4 is there.
    write_chapters("4,0,0,2\n2,5,5\n#2,1,1,9,9,9,9\n");
    // The large count of 2 comes from chapter 4's line, which now stands before this one: a
    // repeated answer has to include what passed-over lines left in the record.
    EXPECT_EQ(header(2, 0), (std::array<int32_t, 12>{0, 2, 2, 5, 5, 2, 0, 0, 0, 0, 0, 0}));
    // Chapter 4 was missing a moment ago, so an earlier end_of_file must not outlive the file it
    // was found in either.
    EXPECT_EQ(header(4, 0), (std::array<int32_t, 12>{0, 1, 4, 0, 0, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(wall(2, 1, 0), (std::array<int32_t, 9>{0, 3, 2, 1, 1, 9, 9, 9, 9}));
    // The file gone: nothing is answered from what was kept.
    std::remove(path);
    EXPECT_EQ(header(4, 0)[0], int32_t(SearchEnd::no_file));
    EXPECT_EQ(wall(2, 1, 0)[0], int32_t(SearchEnd::no_file));
    file_settle_ns = settle;
}

// The machine is put back before the message by the program's one ending path
// (the shell's tests see that); here the ending carries the message and the line.
TEST_F(ChapterFileTest, BrokenFileNamesItsFileAndLine) {
    write_chapters("\n");
    const Ending e = read(1, 0);
    ASSERT_EQ(e.outcome, Outcome::broken);
    EXPECT_EQ(e.diagnostic, "zelb: " + std::string(data_file_path(file_chapters)) +
                                ":1: blank line in the search for the header of chapter 1 (only "
                                "';' comments, '#' wall lines and header lines may stand before "
                                "it)\n");
}

// A search that runs to the end of the file leaves a line for standard error; no
// file, a found chapter and chapter 0 (after the last chapter) leave none.
TEST_F(ChapterFileTest, AHeaderSearchThatRunsOutLeavesANote) {
    const std::string path = data_file_path(file_chapters);
    struct Case {
        const char* what;
        std::string text;
        int16_t chapter;
        std::string note;
    } cases[] = {
        {"cut before chapter 3", "1,1,0,0,0,0,0,0,0,0\n; two\n", 3,
         path + ":2: the file ends without a header line for chapter 3"},
        {"found", "1,1,0,0,0,0,0,0,0,0\n", 1, ""},
        {"chapter 0", "1,1,0,0,0,0,0,0,0,0\n", 0, ""},
        {"no file", "", 1, ""},
    };
    // The order matters: the first case leaves a note and the next expects none, so a note that
    // outlived its own read would be caught.
    for (const auto& c : cases) {
        std::remove(path.c_str());
        if (!c.text.empty()) write_chapters(c.text);
        // The ending is of no interest here; the call is made for the note it leaves behind.
        read(c.chapter, 0);
        EXPECT_EQ(chapter_file_note(), c.note) << c.what;
    }
    // A folder in the file's place opens but cannot be read: as no file at all.
    std::remove(path.c_str());
    std::filesystem::create_directory(path);
    ChapterHeader h{};
    WallRecord w{};
    EXPECT_EQ(find_chapter_header(path.c_str(), 1, h).end, SearchEnd::no_file);
    EXPECT_EQ(find_wall(path.c_str(), 1, 1, w).end, SearchEnd::no_file);
    EXPECT_EQ(read(1, 0).outcome, Outcome::no_chapter);
    EXPECT_EQ(chapter_file_note(), "");
    // Clears the path again, as later tests write their chapter file there.
    std::filesystem::remove(path);
}

// The result is the count of numbers stored, 0 if the text starts with something that is no
// number, and -1 if it holds nothing but blanks or nothing at all. Line ends count as blanks, so
// "\n\n 7" gives 1. A sign must stand right before its digits: "- 1" gives 0 and "1,+-2" stops
// after the 1. "1,2,3,4" gives 3, the limit passed in.
TEST(ChapterNumbers, ScanLikeTheGame) {
    struct Case {
        const char* text;
        int16_t result;
        std::array<int16_t, 3> fields; // start value 99
    } cases[] = {
        {"1,2,3", 3, {1, 2, 3}},   {"", -1, {99, 99, 99}},      {" \t\n", -1, {99, 99, 99}},
        {"x1", 0, {99, 99, 99}},   {"-", 0, {99, 99, 99}},      {"1,", 1, {1, 99, 99}},
        {"1, \n", 1, {1, 99, 99}}, {"1,-2x,3", 2, {1, -2, 99}}, {"\n\n 7", 1, {7, 99, 99}},
        {"1,2,3,4", 3, {1, 2, 3}}, {"- 1", 0, {99, 99, 99}},    {"1,+-2", 1, {1, 99, 99}},
    };
    for (const auto& c : cases) {
        // Set afresh for each case, so a 99 left over proves that the scan did not touch that
        // field: "1,-2x,3" stores 1 and -2, stops at the x and leaves the third alone.
        int16_t f[3] = {99, 99, 99};
        EXPECT_EQ(scan_numbers(c.text, f, 3), c.result) << c.text;
        for (int i = 0; i < 3; i++) EXPECT_EQ(f[i], c.fields[i]) << c.text << " field " << i;
    }
}

} // namespace
