// zelbtool chapters: our zelb.dat passes, and each fault planted in a small chapter
// file is named with the line it stands on (or the line of the header that counts
// a missing wall); the contact sheet is written.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tool_run.h"

namespace {
// Chapters 1..60 of one small object each; a case puts its own lines in the place
// of some chapters' headers.
std::string chapter_file(const std::map<int, std::string>& replaced) {
    std::string text = "; test chapters\n";
    for (int n = 1; n <= 60; n++) {
        auto it = replaced.find(n);
        // A replacement goes in as it stands and must bring its own line ends. An empty one drops
        // the chapter's header altogether, one of three lines pushes the later headers down by
        // two, and one without a final line end would run into the next header.
        text += it != replaced.end() ? it->second : std::to_string(n) + ",1,0,0,0,0,0,0,0,0\n";
    }
    return text;
}

// The number of the line that reads exactly `line`, 0 when there is none.
int line_of(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    std::string l;
    // Counting starts at 1, as the tool's reports do, which leaves 0 free to mean not found. The
    // first match wins, and an empty `line` finds the first blank line. The line end that closes
    // the file adds no blank line after it.
    for (int n = 1; std::getline(in, l); n++)
        if (l == line) return n;
    return 0;
}

// One fault and the report it must cause. The chapters map is handed to chapter_file, and
// fault_line must repeat a planted line character for character, since line_of compares whole
// lines.
struct Planted {
    const char* what;
    // Key: the chapter whose header is replaced. Value: the lines put there instead, which may
    // include wall lines or headers of other chapters.
    std::map<int, std::string> chapters;
    const char* fault_line; // the line the report must name; nullptr for none
    const char* words;      // what the report says there
};
} // namespace

// Each case gets a file with its own fault, and the tool must end with status 1 and report the
// fault in the right place. Other problems may be reported beside it: the wall of chapter 15 from
// (1, 2) to (38, 23) leaves no room for a large object and covers the start place too.
TEST(ChaptersTool, NamesTheLineOfEveryPlantedFault) {
    // A wall line reads chapter, wall, kind, then first x, first y, last x, last y. The border
    // cases each step one cell outside columns 1 to 38 and rows 2 to 23: x 0, x 39, y 1 and y 24.
    // The cases for a missing wall name the header, because that is the line whose count is not
    // met.
    const Planted cases[] = {
        {"missing header", {{7, ""}}, nullptr, "no header line for chapter 7"},
        {"counted wall missing",
         {{3, "3,1,0,0,0,0,0,0,0,2\n#3,1,2,5,5,6,6\n"}},
         "3,1,0,0,0,0,0,0,0,2",
         "no wall line #3,2"},
        {"wall line before its header, second one missing",
         {{4, "#4,1,2,5,5,6,6\n4,1,0,0,0,0,0,0,0,2\n"}},
         "4,1,0,0,0,0,0,0,0,2",
         "no wall line #4,2"},
        {"more than 9 walls",
         {{9, "9,1,0,0,0,0,0,0,0,10\n#9,1,2,2,3,2,3\n#9,2,2,4,3,4,3\n#9,3,2,6,3,6,3\n"
              "#9,4,2,8,3,8,3\n#9,5,2,10,3,10,3\n#9,6,2,12,3,12,3\n#9,7,2,14,3,14,3\n"
              "#9,8,2,16,3,16,3\n#9,9,2,18,3,18,3\n#9,10,2,22,3,22,3\n"}},
         "9,1,0,0,0,0,0,0,0,10",
         "counts 10 walls, at most 9"},
        {"wall on the left border",
         {{5, "5,1,0,0,0,0,0,0,0,1\n#5,1,1,0,5,3,6\n"}},
         "#5,1,1,0,5,3,6",
         "leave the field"},
        {"wall on the bottom border",
         {{6, "6,1,0,0,0,0,0,0,0,1\n#6,1,2,3,20,30,24\n"}},
         "#6,1,2,3,20,30,24",
         "leave the field"},
        {"wall on the status row",
         {{11, "11,1,0,0,0,0,0,0,0,1\n#11,1,2,3,1,30,3\n"}},
         "#11,1,2,3,1,30,3",
         "leave the field"},
        {"wall past the right border",
         {{12, "12,1,0,0,0,0,0,0,0,1\n#12,1,2,36,5,39,6\n"}},
         "#12,1,2,36,5,39,6",
         "leave the field"},
        {"wall over the start place",
         {{8, "8,1,0,0,0,0,0,0,0,1\n#8,1,2,20,13,20,13\n"}},
         "#8,1,2,20,13,20,13",
         "start place"},
        {"wall just touching the start place from the left",
         {{13, "13,1,0,0,0,0,0,0,0,1\n#13,1,1,5,12,19,12\n"}},
         "#13,1,1,5,12,19,12",
         "start place"},
        {"first cell after the last",
         {{14, "14,1,0,0,0,0,0,0,0,1\n#14,1,2,10,5,8,6\n"}},
         "#14,1,2,10,5,8,6",
         "first cell lies after its last cell"},
        {"no free place for a large object",
         {{15, "15,0,0,1,0,0,0,0,0,1\n#15,1,2,1,2,38,23\n"}},
         "15,0,0,1,0,0,0,0,0,1",
         "no free place for an object of radius 15"},
        {"blank line before a header",
         {{20, "\n20,1,0,0,0,0,0,0,0,0\n"}},
         "",
         "blank line in the search for the header of chapter 20"},
        {"wall line without a number",
         {{16, "16,1,0,0,0,0,0,0,0,1\n#\n#16,1,2,5,5,6,6\n"}},
         "#",
         "no number after '#'"},
        {"a chapter without objects",
         {{17, "17,0,0,0,0,2,0,0,0,0\n"}},
         "17,0,0,0,0,2,0,0,0,0",
         "chapter 17 has no objects: it clears itself in its first step"},
        {"a wall number cut by a blank",
         {{12, "12,1,0,0,0,0,0,0,0,8\n#12,1,2,5,5,6,6\n#12,2,2,5,8,6,8\n#12,3,2,5,10,6,10\n"
               "#12,4,2,5,14,6,14\n#12,5,2,30,5,31,5\n#12,6,2,30,8,31,8\n#12,7,2,30,10,31,10\n"
               "#12,8 ,1,30,14,31,14\n"}},
         "#12,8 ,1,30,14,31,14",
         "wall 8 of chapter 12: its line gives 2 of the 7 numbers (a blank before a comma ends "
         "them)"},
        {"a short wall line",
         {{4, "4,1,0,0,0,0,0,0,0,2\n#4,1,2,5,5,6,6\n#4,2,2,5\n"}},
         "#4,2,2,5",
         "wall 2 of chapter 4: its line gives 4 of the 7 numbers"},
    };
    for (const auto& c : cases) {
        // The cases share one loop, so a failure needs the case's description to be traced back to
        // its entry.
        SCOPED_TRACE(c.what);
        const std::string text = chapter_file(c.chapters);
        const std::string path = write_temp_file("planted.dat", text);
        const ToolRun r = run_zelbtool("chapters " + path);
        EXPECT_EQ(r.status, 1) << r.output;
        const int line = c.fault_line ? line_of(text, c.fault_line) : 0;
        if (c.fault_line) {
            ASSERT_GT(line, 0) << "the case plants no such line";
        }
        const std::string expected =
            line > 0 ? path + ":" + std::to_string(line) + ": " : path + ": ";
        // Place and words must come together in one line of the output. Searching for them
        // separately would also accept the right words reported on the wrong line.
        bool named = false;
        std::istringstream out(r.output);
        for (std::string l; std::getline(out, l);)
            if (l.rfind(expected, 0) == 0 && l.find(c.words) != std::string::npos) named = true;
        EXPECT_TRUE(named) << "expected a line starting \"" << expected << "\" with \"" << c.words
                           << "\" in:\n"
                           << r.output;
    }
}

TEST(ChaptersTool, NamesEveryProblemOfAFileNotJustTheFirst) {
    // Four problems in three chapters: the wall of chapter 2 starts in column 0, its header counts
    // two walls but only one follows, chapter 30 has no header, and the wall of chapter 40 covers
    // cell (20, 13) of the start place.
    const std::string text = chapter_file({{2, "2,1,0,0,0,0,0,0,0,2\n#2,1,2,0,5,3,6\n"},
                                           {30, ""},
                                           {40, "40,1,0,0,0,0,0,0,0,1\n#40,1,2,19,12,20,13\n"}});
    const std::string path = write_temp_file("many.dat", text);
    const ToolRun r = run_zelbtool("chapters " + path);
    EXPECT_EQ(r.status, 1);
    // The closing total is checked as well, so a fifth report, such as a later chapter upset by
    // the missing header of 30, would fail the test.
    for (const std::string& s :
         {path + ":" + std::to_string(line_of(text, "#2,1,2,0,5,3,6")) + ": wall 1 of chapter 2",
          path + ":" + std::to_string(line_of(text, "2,1,0,0,0,0,0,0,0,2")) + ": chapter 2 counts",
          path + ": no header line for chapter 30",
          path + ":" + std::to_string(line_of(text, "#40,1,2,19,12,20,13")) +
              ": wall 1 of chapter 40",
          path + ": 4 problems"})
        EXPECT_NE(r.output.find(s), std::string::npos) << s << " in:\n" << r.output;
}

TEST(ChaptersTool, PassesGoodFilesAndWarnsOfWallLinesNeverRead) {
    // Walls right beside the start place, comments, other chapters' walls between
    // a header and its own walls, a short header that takes the earlier fields.
    const std::string text =
        chapter_file({{10, "10,1,0,0,0,0,0,0,0,2\n; the left half is one wall\n"
                           "#10,2,1,21,2,38,11\n#10,1,1,1,2,18,23\n#10,3,2,5,5,5,5\n"},
                      {12, "12,2,1,1,1,1,-1,20,13,0\n#99,1,2,5,5,5,5\n"},
                      {13, "13\n"}});
    const std::string path = write_temp_file("good.dat", text);
    const ToolRun r = run_zelbtool("chapters " + path);
    // Warnings alone leave the status at 0; only problems raise it to 1.
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(path + ":" + std::to_string(line_of(text, "#10,3,2,5,5,5,5")) +
                            ": warning: wall 3 of chapter 10: not counted"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(path + ":" + std::to_string(line_of(text, "#99,1,2,5,5,5,5")) +
                            ": warning: wall 1 of chapter 99: the chapter has no header"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("chapters 1 to 60 pass"), std::string::npos) << r.output;
}

// Slips the game reads without complaint, each warned of on the line it stands on.
TEST(ChaptersTool, WarnsOfLinesTheGameReadsOtherwiseThanTheyLook) {
    // The semicolon and 253 letters fill exactly 254 characters, one whole piece. The text from
    // "21," on therefore begins the next piece at character 255, where it no longer looks like a
    // comment.
    const std::string long_comment = ";" + std::string(253, 'x') + "21,1,0,0,0,0,0,0,0,0";
    const Planted cases[] = {
        {"a stray early line hides a chapter's real header",
         {{3, "5,1,0,0,0,0,0,0,0,0\n3,1,0,0,0,0,0,0,0,0\n"}},
         "5,1,0,0,0,0,0,0,0,0",
         "a second header line for chapter 5, never read: the one on line 4 comes first"},
        {"a comment longer than a piece",
         {{2, "2,1,0,0,0,0,0,0,0,0\n" + long_comment + "\n"}},
         long_comment.c_str(),
         "the comment is longer than 254 characters: its piece from character 255 on is read "
         "as the header line of chapter 21"},
        {"a gravity the ball cannot climb",
         {{7, "7,0,0,1,0,-5,0,0,0,0\n"}},
         "7,0,0,1,0,-5,0,0,0,0",
         "chapter 7 has a gravity of 5: the ball cannot climb against it"},
        {"a start area closed on every side",
         {{9, "9,0,0,1,0,0,0,0,0,4\n#9,1,2,16,10,23,10\n#9,2,2,16,15,23,15\n"
              "#9,3,2,16,11,16,14\n#9,4,2,23,11,23,14\n"}},
         "9,0,0,1,0,0,0,0,0,4",
         "the walls of chapter 9 close the start area (cells x 15..24, y 10..15) on every side"},
        {"more objects than slots",
         {{6, "6,10,5,4,0,0,0,0,0,0\n"}},
         "6,10,5,4,0,0,0,0,0,0",
         "chapter 6 asks for 19 objects, but the field holds 16: the last 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = chapter_file(c.chapters);
        const std::string path = write_temp_file("slips.dat", text);
        const ToolRun r = run_zelbtool("chapters " + path);
        EXPECT_EQ(r.status, 0) << r.output;
        int line = 0; // the last line that reads so: a second header stands after the first
        std::istringstream in(text);
        std::string l;
        for (int n = 1; std::getline(in, l); n++)
            if (l == c.fault_line) line = n;
        ASSERT_GT(line, 0);
        const std::string expected = path + ":" + std::to_string(line) + ": warning: " + c.words;
        EXPECT_NE(r.output.find(expected), std::string::npos) << expected << " in:\n" << r.output;
    }
}

// A blank piece ends every header search that reaches it: it is named once, with the
// chapters it hides, and their wall lines are not warned of one by one.
TEST(ChaptersTool, NamesABlankLineOnceWithTheChaptersItHides) {
    // The header text has 19 characters, ten digits and nine commas, so 235 blanks bring it to
    // 254. The piece is then full before the line end is read, which is left over as a blank
    // piece.
    const std::string padded = "9,1,0,0,0,0,0,0,0,0" + std::string(254 - 19, ' ');
    // The two cases hide different chapters. The empty line stands before the header of 58 and
    // hides it too, while the padded header of 9 is itself read and the hiding starts at 10.
    const struct {
        const char* what;
        std::map<int, std::string> chapters;
        std::string line, words;
    } cases[] = {
        {"an empty line",
         {{58, "\n58,1,0,0,0,0,0,0,0,0\n"}, {59, "59,1,0,0,0,0,0,0,0,1\n#59,1,2,5,5,6,6\n"}},
         "",
         "blank line in the search for the header of chapter 58 (only ';' comments, '#' wall "
         "lines and header lines may stand before it); it hides the header lines of chapters "
         "58, 59, 60"},
        {"a line of exactly one piece",
         {{9, padded + "\n"}},
         padded,
         "the line is 254 characters long, read in pieces of 254, and its line end became a "
         "blank piece of its own; it hides the header lines of chapters 10, 11,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = chapter_file(c.chapters);
        const std::string path = write_temp_file("blank.dat", text);
        const ToolRun r = run_zelbtool("chapters " + path);
        EXPECT_EQ(r.status, 1) << r.output;
        const std::string expected = path + ":" + std::to_string(line_of(text, c.line)) + ": ";
        EXPECT_NE(r.output.find(expected), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.words), std::string::npos) << r.output;
        // Chapter 59 has a wall line whose header is hidden. A warning about it would only repeat
        // the blank line's report.
        EXPECT_EQ(r.output.find("warning"), std::string::npos) << r.output;
        // The line end after "1 problem" rules out a plural, so the hidden chapters must not be
        // counted as problems of their own.
        EXPECT_NE(r.output.find(path + ": 1 problem\n"), std::string::npos) << r.output;
    }
}

// A box round the start with a door as wide as the ball is no closed start area.
TEST(ChaptersTool, AStartAreaWithADoorIsNotClosed) {
    // This is the closed box of the warning test with one change: the left wall stops at row 12
    // instead of 14, which opens rows 13 and 14 of column 16.
    const std::string text =
        chapter_file({{9, "9,0,0,1,0,0,0,0,0,4\n#9,1,2,16,10,23,10\n#9,2,2,16,15,23,15\n"
                          "#9,3,2,16,11,16,12\n#9,4,2,23,11,23,14\n"}});
    const std::string path = write_temp_file("door.dat", text);
    const ToolRun r = run_zelbtool("chapters " + path);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("close the start area"), std::string::npos) << r.output;
}

// --variety counts on the file: distinct headers, chapters by their objects, gravity or
// force by band, and groups of three walls that stand in more than three chapters.
TEST(ChaptersTool, VarietyCountsHeadersObjectsForcesAndSharedWalls) {
    // A template for four chapters with the same walls. The chapter number goes in front of the
    // header, and each N after a # is replaced by it.
    const std::string walls = ",2,0,0,0,0,0,0,0,3\n#N,1,2,3,3,5,3\n#N,2,2,3,20,5,20\n"
                              "#N,3,1,30,5,30,9\n";
    std::map<int, std::string> chapters;
    for (int n : {21, 22, 23, 24}) {
        std::string t = std::to_string(n) + walls;
        // The loop ends because every replacement removes one "#N" and puts digits in its place,
        // so the search cannot find its own result again.
        for (size_t at; (at = t.find("#N")) != std::string::npos;)
            t.replace(at, 2, "#" + std::to_string(n));
        chapters[n] = t;
    }
    // These three make up the remaining counts. With the plain header and the one of chapters 21
    // to 24 there are 5 distinct headers. Chapter 2 has 3 + 3 = 6 objects, which with the four
    // chapters of 2 gives 5 chapters with 2 or more. Chapters 12 and 13, one with gravity and one
    // with force, are the 2 in band 11-20.
    chapters[2] = "2,0,3,3,0,0,0,0,0,0\n";
    chapters[12] = "12,1,0,0,0,1,0,0,0,0\n";
    chapters[13] = "13,1,0,0,0,0,-2,3,3,0\n";
    const std::string path = write_temp_file("variety.dat", chapter_file(chapters));
    const ToolRun r = run_zelbtool("chapters " + path + " --variety");
    EXPECT_EQ(r.status, 0) << r.output;
    // Each expected line includes its line end, so a count of 5 cannot be satisfied by 50. The
    // three walls form a single group, and it stands in 4 chapters, just above the limit of three.
    for (const char* line :
         {"distinct headers (small, medium, large, gravity x, gravity y, force): 5\n",
          "chapters starting with 2 objects or more: 5; with 6 or more: 1\n",
          "chapters with a hard wall: 4\n",
          "chapters with gravity or force, by band: 1-10: 0, 11-20: 2, 21-30: 0, 31-40: 0, "
          "41-50: 0, 51-60: 0\n",
          "groups of three walls (same cells) in more than three chapters: 1\n",
          "most chapters sharing one group of three walls: 4\n"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << " in:\n" << r.output;
}

TEST(ChaptersTool, OurChaptersPassAndTheSheetIsWritten) {
    const std::string png = testing::TempDir() + "chapters.png";
    const ToolRun r = run_zelbtool("chapters " + game_dir() + "/zelb.dat --png " + png);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("warning"), std::string::npos) << r.output;
    std::ifstream f(png, std::ios::binary);
    // Zeroed first, so a missing or short file fails the comparison with the PNG signature below
    // instead of comparing undefined bytes.
    char head[8] = {};
    f.read(head, 8);
    EXPECT_EQ(std::string(head, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// The sheet of the fields part-way through play: written for a good file, refused
// without --png and for a file with problems.
TEST(ChaptersTool, TheSheetAtAFrameOfPlay) {
    const std::string png = testing::TempDir() + "chapters_60.png";
    // The picture must come from this run; a file left from before would pass the signature check
    // even if the tool wrote nothing.
    std::remove(png.c_str());
    const ToolRun r =
        run_zelbtool("chapters " + game_dir() + "/zelb.dat --png " + png + " --frame 60 --seed 7");
    EXPECT_EQ(r.status, 0) << r.output;
    std::ifstream f(png, std::ios::binary);
    char head[8] = {};
    f.read(head, 8);
    EXPECT_EQ(std::string(head, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Status 2 marks a wrong command line, status 1 a file that has problems or cannot be read.
    EXPECT_EQ(run_zelbtool("chapters " + game_dir() + "/zelb.dat --frame 60").status, 2);
    const std::string bad =
        write_temp_file("empty17.dat", chapter_file({{17, "17,0,0,0,0,0,0,0,0,0\n"}}));
    const std::string png2 = testing::TempDir() + "chapters_bad.png";
    // Removed beforehand so that the last check shows the refused run wrote no picture.
    std::remove(png2.c_str());
    EXPECT_EQ(run_zelbtool("chapters " + bad + " --png " + png2 + " --frame 60").status, 1);
    EXPECT_FALSE(std::ifstream(png2).good());
}

TEST(ChaptersTool, MissingFileAndBadUsage) {
    EXPECT_EQ(run_zelbtool("chapters " + testing::TempDir() + "none.dat").status, 1);
    EXPECT_EQ(run_zelbtool("chapters").status, 2);
    // This test creates no a.dat, yet status 2 is expected and not the 1 of a missing file: the
    // command line is judged before the file is.
    EXPECT_EQ(run_zelbtool("chapters a.dat --png").status, 2);
    EXPECT_EQ(run_zelbtool("chapters a.dat b.dat").status, 2);
}

// Our chapters can be cleared: the automatic player, which knows nothing but to
// chase, throw and flee, playing through the game's own step, clears at least 50 of
// the 60 at least once in 100 tries, some chapter of every band, and the first
// chapter, one large object in an open field, in at least 70.
TEST(ChaptersTool, TheAutomaticPlayerClearsOurChapters) {
    // The runs left alone are measured on their own; one is enough here.
    const ToolRun r = run_zelbtool("chapters " + game_dir() + "/zelb.dat --play 100 --still 1");
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream out(r.output);
    std::string line;
    std::getline(out, line); // heading
    int rows = 0, cleared_once = 0;
    int band_clears[6] = {};
    while (std::getline(out, line)) {
        int chapter = 0, cleared = 0, tries = 0;
        // A chapter's row begins with its number and then cleared/tries. Lines that do not start
        // with these three numbers, such as the band sums, are passed over.
        if (std::sscanf(line.c_str(), "%d %d/%d", &chapter, &cleared, &tries) != 3) continue;
        rows++;
        // Comparing with the running count demands the rows in order from 1, with no gap and no
        // repeat.
        EXPECT_EQ(chapter, rows);
        EXPECT_EQ(tries, 100);
        if (cleared > 0) cleared_once++;
        // Chapters 1 to 10 fall in band 0 and 51 to 60 in band 5, as (60 - 1) / 10 = 5. The range
        // check keeps a wrongly read number from indexing outside the array.
        if (chapter >= 1 && chapter <= 60) band_clears[(chapter - 1) / 10] += cleared;
        if (chapter == 1) {
            EXPECT_GE(cleared, 70) << line;
        }
    }
    // The checks inside the loop run only for rows that were parsed, so this one catches a table
    // whose form has changed or that ends early.
    EXPECT_EQ(rows, 60) << r.output;
    EXPECT_GE(cleared_once, 50) << r.output;
    for (int b = 0; b < 6; b++) EXPECT_GT(band_clears[b], 0) << "band " << 10 * b + 1;
}
