// zelbtool song --shares: how much of each song the beeper gives to the tune under
// the player's turn rule, on small songs worked out by hand and on our zelb.bgm.
#include <gtest/gtest.h>

#include <sstream>

#include "tool_run.h"

namespace {
struct Shares {
    long steps = -1;
    double tune = -1, others = -1, silent = -1;
};

// The row of song n in the tool's table.
Shares shares_of(const std::string& output, int n) {
    std::istringstream in(output);
    std::string line;
    std::getline(in, line); // heading
    while (std::getline(in, line)) {
        int song = 0;
        Shares s;
        if (std::sscanf(line.c_str(), "%d %ld %lf%% %lf%% %lf%%", &song, &s.steps, &s.tune,
                        &s.others, &s.silent) == 5 &&
            song == n)
            return s;
    }
    return {};
}
} // namespace

TEST(SongShares, SmallSongsWorkedOutByHand) {
    struct Case {
        const char* song;
        long steps;
        double tune, others, silent;
    };
    const Case cases[] = {
        // A whole note alone: 32 turns of part 0, the empty parts keep its note.
        {"O4C1\n", 96, 100, 0, 0},
        // Tune and bass of whole notes: the tune has turn 0, the bass turn 1 and
        // keeps the beeper through the resting third part's turn 2, except in the
        // bass's last turn, its gap, which leaves the tune's note on: 34 of 96.
        {"O5C1,O3C1\n", 96, 3400.0 / 96, 6200.0 / 96, 0},
        // Quarter notes with quarter rests: each note's last turn is its gap, in
        // which nothing else sounds, so the note goes on; the rest is silence.
        {"O4C R C R\n", 96, 50, 0, 50},
        // The same pitch in both parts counts for the tune.
        {"O4C1,O4C1\n", 96, 100, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.song);
        const std::string path = write_temp_file("shares.bgm", c.song);
        const ToolRun r = run_zelbtool("song " + path + " --shares");
        ASSERT_EQ(r.status, 0) << r.output;
        const Shares s = shares_of(r.output, 1);
        EXPECT_EQ(s.steps, c.steps) << r.output;
        EXPECT_NEAR(s.tune, c.tune, 0.1) << r.output;
        EXPECT_NEAR(s.others, c.others, 0.1) << r.output;
        EXPECT_NEAR(s.silent, c.silent, 0.1) << r.output;
    }
}

// Song 6 loops under the sparks of every late chapter: its tune must carry.
TEST(SongShares, OurSongsTuneCarriesInSongSix) {
    const ToolRun r = run_zelbtool("song " + game_dir() + "/zelb.bgm --shares");
    ASSERT_EQ(r.status, 0) << r.output;
    for (int n = 1; n <= 9; n++) EXPECT_GT(shares_of(r.output, n).steps, 0) << "song " << n;
    const Shares six = shares_of(r.output, 6);
    EXPECT_GE(six.tune, 60) << r.output;
    EXPECT_LE(six.silent, 5) << r.output;
}

TEST(SongShares, MissingFileFails) {
    const ToolRun r = run_zelbtool("song " + testing::TempDir() + "no_such.bgm --shares");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("cannot be opened"), std::string::npos) << r.output;
}
