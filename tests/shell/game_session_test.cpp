// Whole games of the real zelb, headless, from input scripts in a folder of its own:
// the flow from the opening to the exit banner, all 60 chapters, the continue rules,
// the ways out, and a missing or broken zelb.dat. The trace's notes tell where each
// game and chapter began; zelb.scr, the terminal and the status tell the rest.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_machine.h"

namespace fs = std::filesystem;

namespace {

struct Session {
    int status = -1;
    std::string out; // standard output
    std::string err; // standard error
    // The trace's notes, each with the frame of the line before it.
    std::vector<std::pair<long, std::string>> notes;
    std::string scores; // zelb.scr afterwards, or empty
    long last_frame = 0;

    // The notes' texts alone, in order.
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& n : notes) t.push_back(n.second);
        return t;
    }
    long frame_of(const std::string& note) const {
        for (const auto& n : notes)
            if (n.second == note) return n.first;
        return -1;
    }
};

// The built game's folder copied into the test's own, with zelb.scr as given (none
// when empty) and the data files named in leave_out missing.
std::string game_folder(const std::string& name, const std::string& scores = "",
                        const std::vector<std::string>& leave_out = {},
                        const std::string& chapters = "") {
    fs::path dir = fs::path(testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(game_dir())) {
        const std::string file = entry.path().filename().string();
        if (file == "zelb.scr") continue;
        if (std::find(leave_out.begin(), leave_out.end(), file) != leave_out.end()) continue;
        fs::copy_file(entry.path(), dir / file);
    }
    if (!scores.empty()) std::ofstream(dir / "zelb.scr", std::ios::binary) << scores;
    if (!chapters.empty()) std::ofstream(dir / "zelb.dat", std::ios::binary) << chapters;
    return dir.string();
}

// A run from the script (none when it is empty: a replay or --max-frames ends it).
Session play(const std::string& folder, const std::string& script, const std::string& args = "") {
    const std::string script_file = folder + "/script.txt";
    const std::string trace_file = folder + "/trace.txt";
    std::ofstream(script_file) << script;
    const std::string input = script.empty() ? "" : " --input=" + script_file;
    const std::string cmd = folder + "/zelb --headless --start-time=2026-12-20T10:11:12" + input +
                            " --trace=" + trace_file + " " + args + " 2>" + folder + "/err.txt";
    Session s;
    const ProgramResult run = run_shell(cmd);
    s.status = run.status;
    s.out = run.out;
    s.err = read_whole_file(folder + "/err.txt");
    s.scores = read_whole_file(folder + "/zelb.scr");
    std::ifstream trace(trace_file);
    std::string line;
    while (std::getline(trace, line)) {
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            s.last_frame = std::stol(line);
        else if (line.rfind("args", 0) != 0)
            s.notes.emplace_back(s.last_frame, line);
    }
    return s;
}

// A table no game can enter: ten lines at the top score.
std::string full_table() {
    std::string t;
    for (int i = 0; i < 10; i++) t += "655350 60 BEST PLAYER  26/01/01 00:00:00\r\n";
    return t;
}

const char banner[] = "ZELBORAT ver1.23";

// From the title to chapter 1: the opening plays 313 frames, the title waits for a
// key, and the chapter select starts on SPACE held long enough for its pacing. (The
// end of a script ends the run, so each script ends with the time it needs.)
const char to_chapter_one[] = "wait 900\n"
                              "tap SPACE 15\n"
                              "wait 300\n"
                              "tap SPACE 15\n";

TEST(GameSession, FromTheOpeningToTheExitBanner) {
    const std::string folder = game_folder("whole");
    const Session s = play(folder, std::string(to_chapter_one) +
                                       "wait 400\n"
                                       "press RIGHT\n" // into the border until no ball is left
                                       "wait 2000\n"
                                       "release RIGHT\n"
                                       "tap N 15\n" // CONTINUE? no
                                       "wait 300\n"
                                       "type ace\n"
                                       "tap RETURN 15\n"
                                       "wait 600\n"
                                       "tap ESC 15\n");
    EXPECT_EQ(s.status, 0) << s.err;
    ASSERT_GE(s.notes.size(), 6u);
    EXPECT_EQ(s.notes[1].second, "chapter 1 score 0 balls 3");
    EXPECT_EQ(s.notes[2].second.substr(0, 10), "chapter 1 ");
    EXPECT_EQ(s.notes[4].second, "game over");
    // The score file was made at start-up, and the new entry went to its top with
    // the game's score, its chapter, the name and the machine's date and time.
    EXPECT_EQ(s.out.rfind("ZELB.SCR を作成します", 0), 0u) << s.out;
    const std::string scores_note = s.notes[5].second; // "scores score S chapter 1"
    unsigned points = 0;
    char tail = 0;
    ASSERT_EQ(std::sscanf(scores_note.c_str(), "scores score %u chapter 1%c", &points, &tail), 1)
        << scores_note;
    char score[8];
    std::snprintf(score, sizeof score, "%05u0", points);
    ASSERT_EQ(s.scores.size(), 420u);
    // The time is the start time and the minute or so the game took.
    const std::string line = s.scores.substr(0, 42);
    EXPECT_EQ(line.substr(0, 36), std::string(score) + " 01 ACE          26/12/20 10:1") << line;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[36])) && line[37] == ':' &&
                std::isdigit(static_cast<unsigned char>(line[38])) &&
                std::isdigit(static_cast<unsigned char>(line[39])) && line.substr(40) == "\r\n")
        << line;
    EXPECT_NE(s.out.find(banner), std::string::npos) << s.out;
}

TEST(GameSession, AllSixtyChaptersThenTheTitleAgain) {
    const std::string folder = game_folder("all");
    // CTRL with keypad "+" clears every chapter at its first step.
    const Session s = play(folder,
                           "press CTRL\n"
                           "press KP_PLUS\n"
                           "at 18600\n"
                           "release KP_PLUS\n"
                           "release CTRL\n"
                           "at 19200\n"
                           "type all\n"
                           "tap RETURN 15\n"
                           "wait 600\n"
                           "tap SPACE 15\n"
                           "wait 300\n"
                           "tap SPACE 15\n"
                           "wait 150\n"
                           "press Q\n"
                           "wait 15\n"
                           "press Y\n"
                           "wait 60\n",
                           "--chapter=1");
    EXPECT_EQ(s.status, 0) << s.err;
    const auto t = s.texts();
    ASSERT_GE(t.size(), 64u);
    for (int c = 1; c <= 60; c++)
        EXPECT_EQ(t[c].substr(0, 9 + std::to_string(c).size()),
                  "chapter " + std::to_string(c) + " ")
            << t[c];
    // Every chapter below 51 gave a ball: 3 + 50 at the last one, whose payout of
    // 1000 (tens) for each ball but one stops at the top of the 16 bits.
    EXPECT_EQ(t[60].substr(t[60].find(" balls")), " balls 53");
    EXPECT_EQ(t[61].rfind("scores score ", 0), 0u);
    EXPECT_EQ(t[61].substr(t[61].find(" chapter")), " chapter 0");
    EXPECT_EQ(s.scores.substr(6, 17), " 00 ALL          ");
    // The next title cycle starts a new game at chapter 1, with a new seed.
    EXPECT_EQ(t[63], "chapter 1 score 0 balls 3");
    EXPECT_NE(t[0], t[62]);
    EXPECT_EQ(t[62].rfind("game seed ", 0), 0u);
    // Quit during play ends the program without the ranking.
    for (size_t i = 63; i < t.size(); i++) EXPECT_EQ(t[i].rfind("scores", 0), std::string::npos);
    EXPECT_NE(s.out.find(banner), std::string::npos);
}

struct ContinueCase {
    const char* name;
    int chapter;
    const char* next_game; // the note of the continued game's first chapter
};

class GameContinue : public testing::TestWithParam<ContinueCase> {};

TEST_P(GameContinue, OffersTheScoreThenStartsAgain) {
    const ContinueCase& c = GetParam();
    const std::string folder = game_folder(c.name, full_table());
    // Down and right, out of the pen by its corner door and into the border until
    // every ball is lost; yes to CONTINUE?; the ranking takes no name (the table is
    // full of top scores) and goes on by itself.
    const Session s = play(folder,
                           "press RIGHT\n"
                           "press DOWN\n"
                           "wait 3000\n"
                           "release RIGHT\n"
                           "release DOWN\n"
                           "tap Y 15\n"
                           "wait 1000\n",
                           "--chapter=" + std::to_string(c.chapter) + " --max-frames=4500");
    EXPECT_EQ(s.status, 0) << s.err;
    const auto t = s.texts();
    const std::string first = "chapter " + std::to_string(c.chapter) + " score 0 balls 3";
    ASSERT_GE(t.size(), 8u);
    EXPECT_EQ(t[1], first);
    EXPECT_EQ(t[4], "game over");
    EXPECT_EQ(t[5].rfind("scores score ", 0), 0u);
    EXPECT_EQ(t[5].substr(t[5].find(" chapter")), " chapter " + std::to_string(c.chapter));
    EXPECT_EQ(t[6].rfind("game seed ", 0), 0u);
    EXPECT_EQ(t[7], c.next_game);
    // The table is as it was: the offered score did not enter it.
    EXPECT_EQ(s.scores, full_table());
}

INSTANTIATE_TEST_SUITE_P(Chapters, GameContinue,
                         testing::Values(ContinueCase{"late", 57, "chapter 50 score 0 balls 3"},
                                         ContinueCase{"early", 12, "chapter 12 score 0 balls 3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameSession, TheWaysOut) {
    // ESC on the title ends at once, with no fade; ESC in the chapter select fades
    // the title out first (16 steps of 2 frames).
    const Session title = play(game_folder("esc_title"), "at 900\ntap ESC 15\nwait 600\n");
    EXPECT_EQ(title.status, 0);
    EXPECT_LE(title.last_frame, 900 + 8);
    EXPECT_TRUE(title.notes.empty());
    const Session select =
        play(game_folder("esc_select"), "at 900\ntap SPACE 15\nat 1200\ntap ESC 15\nwait 600\n");
    EXPECT_EQ(select.status, 0);
    EXPECT_GE(select.last_frame, 1200 + 32);
    EXPECT_TRUE(select.notes.empty());
    // Q and Y during play: the program ends without the ranking.
    const Session quit =
        play(game_folder("quit"), "wait 200\npress Q\nwait 15\npress Y\nwait 60\n", "--chapter=3");
    EXPECT_EQ(quit.status, 0);
    EXPECT_EQ(quit.texts(),
              (std::vector<std::string>{quit.notes[0].second, "chapter 3 score 0 balls 3"}));
    EXPECT_NE(quit.out.find(banner), std::string::npos);
}

TEST(GameSession, MissingChapterDataEndsTheGameAtTheFirstChapter) {
    const Session s = play(game_folder("no_dat", full_table(), {"zelb.dat"}),
                           std::string(to_chapter_one) + "wait 600\n");
    EXPECT_EQ(s.status, 0) << s.err;
    ASSERT_EQ(s.notes.size(), 2u);
    EXPECT_EQ(s.notes[1].second, "chapter 1 score 0 balls 3");
    // The message comes after the screen is restored and before the banner.
    const size_t message = s.out.find("zelb.datが見つかりません");
    ASSERT_NE(message, std::string::npos) << s.out;
    EXPECT_LT(message, s.out.find(banner));
}

TEST(GameSession, BrokenChapterDataEndsWithItsMessageAndLine) {
    const std::string folder = game_folder("broken_dat", full_table(), {},
                                           "; chapter 1 is below\n\n1,1,0,0,0,0,0,0,0,0\n");
    const Session s = play(folder, "", "--chapter=1 --max-frames=2000");
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.out.find("ZELB.DAT エラー"), std::string::npos) << s.out;
    EXPECT_EQ(s.out.find(banner), std::string::npos) << s.out;
    EXPECT_NE(s.err.find(folder + "/zelb.dat:2: "), std::string::npos) << s.err;
}

// A modder's chapter whose force point throws the ball and an object -32768 pixels
// apart on both axes, from this start time, in its 8000 frames: the contact test's
// squares stay in 16 bits (the sanitizer build halts on an overflow there) and play
// goes on to the frame limit.
TEST(GameSession, ABallAndAnObject32768PixelsApartPlayOn) {
    const std::string folder = game_folder("far_apart", full_table(), {},
                                           "13,-2,1,-99999999999,-22076,-32768,-38026,-46,10,0\n");
    const Session s =
        play(folder, "", "--chapter=13 --max-frames=8000 --start-time=2026-12-20T10:03:00");
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.err.find("zelb: stopped after 8000 frames"), std::string::npos) << s.err;
    EXPECT_EQ(s.err.find("runtime error"), std::string::npos) << s.err;
}

// A file that stops before the chapter's header ends the game as a missing file does,
// with one line on standard error; a missing wall line is named at the header line
// whose count asks for it.
TEST(GameSession, ACutChapterFileNamesWhereItStops) {
    struct Case {
        const char* name;
        std::string chapters;
        int chapter, status;
        bool missing_message;
        std::string err_tail; // after "zelb: <folder>/zelb.dat"
    };
    const Case cases[] = {
        {"cut_header", "; one chapter only\n1,1,0,0,0,0,0,0,0,0\n", 2, 0, true,
         ":2: the file ends without a header line for chapter 2\n"},
        {"cut_wall", "; x\n1,1,0,0,0,0,0,0,0,2\n#1,1,1,2,2,3,3\n", 1, 1, false,
         ":2: the file ends without the wall line #1,2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = game_folder(c.name, full_table(), {}, c.chapters);
        const Session s =
            play(folder, "", "--chapter=" + std::to_string(c.chapter) + " --max-frames=2000");
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.out.find("zelb.datが見つかりません") != std::string::npos, c.missing_message)
            << s.out;
        EXPECT_EQ(s.err, "zelb: " + folder + "/zelb.dat" + c.err_tail);
    }
}

} // namespace

namespace {

// The worked example of docs/INPUT.md plays as it says: chapter 2 is chosen and
// started, and Q with Y ends the program without the ranking.
TEST(GameSession, TheWorkedExampleOfTheInputGuide) {
    const std::string guide = read_whole_file(source_dir() + "/docs/INPUT.md");
    const size_t head = guide.find("### A worked example");
    ASSERT_NE(head, std::string::npos);
    std::istringstream lines(guide.substr(head));
    std::string line, script;
    bool in_block = false;
    while (std::getline(lines, line)) {
        const bool code = line.rfind("    ", 0) == 0;
        if (code) script += line.substr(4) + "\n";
        if (in_block && !code && !line.empty()) break;
        in_block = in_block || code;
    }
    const Session s = play(game_folder("guide"), script);
    EXPECT_EQ(s.status, 0) << s.err;
    ASSERT_EQ(s.notes.size(), 2u) << script;
    EXPECT_EQ(s.notes[1].second, "chapter 2 score 0 balls 3");
}

} // namespace

namespace {

// A chapter maker's start is kept in the replay: played back without --chapter, the
// recorded run starts at the same chapter and leaves the same notes.
TEST(GameSession, TheChapterStartIsKeptInTheReplay) {
    const std::string folder = game_folder("chapter_replay", full_table());
    const Session recorded = play(folder, "wait 200\npress Q\nwait 15\npress Y\nwait 60\n",
                                  "--chapter=5 --record=" + folder + "/run.replay");
    EXPECT_EQ(recorded.status, 0) << recorded.err;
    EXPECT_NE(read_whole_file(folder + "/run.replay").find("--chapter=5"), std::string::npos);
    // The replay brings its own input and options; the script given here is not read.
    const Session replayed = play(folder, "", "--replay=" + folder + "/run.replay");
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.texts(), recorded.texts());
    ASSERT_EQ(replayed.notes.size(), 2u);
    EXPECT_EQ(replayed.notes[1].second, "chapter 5 score 0 balls 3");
}

} // namespace
