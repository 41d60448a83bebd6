// zelbtool chapters --play: on our zelb.dat no chapter from 3 on clears itself when
// nobody touches a key, and the automatic player's bands get harder one after another.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "tool_run.h"

namespace {
struct ChapterRow {
    int chapter = 0, cleared = -1, still_clears = -1;
    double rate = -1;
};

struct BandRow {
    int first = 0, last = 0, still_clears = -1;
    double rate = -1;
};

struct Figures {
    int tries = 0, still_runs = 0;
    std::vector<ChapterRow> chapters;
    std::vector<BandRow> bands;
};

// The tool's --json answer puts the totals, each chapter and each band on a line of
// its own.
Figures read_figures(const std::string& json) {
    Figures f;
    std::istringstream in(json);
    std::string line;
    while (std::getline(in, line)) {
        ChapterRow c;
        BandRow b;
        unsigned long long frames = 0;
        if (std::sscanf(line.c_str(), "{\"tries\": %d, \"still_runs\": %d, \"still_frames\": %llu",
                        &f.tries, &f.still_runs, &frames) == 3)
            continue;
        if (std::sscanf(line.c_str(), " {\"chapter\": %d, \"cleared\": %d, \"rate\": %lf,",
                        &c.chapter, &c.cleared, &c.rate) == 3) {
            const auto at = line.find("\"still_clears\": ");
            if (at != std::string::npos)
                std::sscanf(line.c_str() + at, "\"still_clears\": %d", &c.still_clears);
            f.chapters.push_back(c);
        } else if (std::sscanf(line.c_str(),
                               " {\"first\": %d, \"last\": %d, \"rate\": %lf, \"still_clears\": %d",
                               &b.first, &b.last, &b.rate, &b.still_clears) == 4) {
            f.bands.push_back(b);
        }
    }
    return f;
}

// The tool's --json figures for a chapter file run with the given options.
Figures figures_of(const std::string& path, const std::string& options) {
    const ToolRun r = run_zelbtool("chapters " + path + " " + options + " --json");
    EXPECT_EQ(r.status, 0) << r.output;
    return read_figures(r.output);
}

std::string fixture_of(const char* header_tail) {
    std::string text = "; every chapter the same\n";
    for (int n = 1; n <= 60; n++) text += std::to_string(n) + header_tail;
    return text;
}
} // namespace

// Left alone from 30 start times, chapters 1 and 2 clear themselves at most twice and
// no later chapter ever; the bands of ten fall one after another, the last the
// hardest, and the automatic player clears every chapter now and then.
TEST(ChaptersPlay, OurChaptersNeedAPlayerAndGrowHarderBandByBand) {
    const ToolRun r =
        run_zelbtool("chapters " + game_dir() + "/zelb.dat --play 30 --still 30 --json");
    ASSERT_EQ(r.status, 0) << r.output;
    const Figures f = read_figures(r.output);
    EXPECT_EQ(f.tries, 30);
    EXPECT_EQ(f.still_runs, 30);
    ASSERT_EQ(f.chapters.size(), 60u) << r.output;
    int cleared_somewhere = 0;
    for (const ChapterRow& c : f.chapters) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter);
        EXPECT_LE(c.still_clears, c.chapter <= 2 ? 2 : 0);
        EXPECT_GE(c.still_clears, 0);
        if (c.cleared > 0) cleared_somewhere++;
    }
    EXPECT_GE(cleared_somewhere, 55) << r.output;
    ASSERT_EQ(f.bands.size(), 6u) << r.output;
    for (size_t b = 1; b < f.bands.size(); b++)
        EXPECT_LT(f.bands[b].rate, f.bands[b - 1].rate) << "band " << f.bands[b].first;
    EXPECT_GE(f.bands[0].rate, 55) << r.output;
}

// The measure itself sees a chapter that clears itself: three small objects falling
// under a gravity of 2 break on the floor without the ball's help, in most runs.
TEST(ChaptersPlay, LeftAloneSeesFallingObjectsClearThemselves) {
    const std::string path = write_temp_file("falling.dat", fixture_of(",3,0,0,0,2,0,0,0,0\n"));
    const ToolRun r = run_zelbtool("chapters " + path + " --play 1 --still 10 --json");
    ASSERT_EQ(r.status, 0) << r.output;
    const Figures f = read_figures(r.output);
    ASSERT_EQ(f.chapters.size(), 60u) << r.output;
    EXPECT_EQ(f.still_runs, 10);
    for (int n = 0; n < 5; n++) EXPECT_GE(f.chapters[n].still_clears, 5) << "chapter " << n + 1;
    ASSERT_EQ(f.bands.size(), 6u);
    EXPECT_GE(f.bands[0].still_clears, 50) << r.output;
}

// The table form names its sample and sums the bands; wrong options are refused.
TEST(ChaptersPlay, TableAndOptions) {
    const std::string path = write_temp_file("falling.dat", fixture_of(",3,0,0,0,2,0,0,0,0\n"));
    const ToolRun r = run_zelbtool("chapters " + path + " --play 1 --still 2");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("1 tries of the automatic player a chapter; 2 runs left alone for "
                            "3000 frames"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("band 51-60"), std::string::npos) << r.output;
    for (const char* bad :
         {" --play 1 --still 0", " --play 1 --still", " --play 1 --loud",
          " --play 1 --still-from -1", " --play 1 --still-from 65536", " --play 1 --still-from x",
          " --play 1 --still 65537", " --play 1 --chapters 0", " --play 1 --chapters 5-4",
          " --play 1 --chapters 61", " --play 1 --chapters 3-x"}) {
        const ToolRun b = run_zelbtool("chapters " + path + bad);
        EXPECT_EQ(b.status, 2) << bad << "\n" << b.output;
    }
}

// --still-from starts the left-alone runs at a later start time: two runs from the
// first start time count what one run from the first and one from the second count.
TEST(ChaptersPlay, StillFromShiftsTheStartTimes) {
    const std::string path = write_temp_file("falling.dat", fixture_of(",3,0,0,0,2,0,0,0,0\n"));
    const auto still = [&](const std::string& options) {
        return figures_of(path, "--play 1 " + options);
    };
    const Figures both = still("--still 2"), first = still("--still 1"),
                  second = still("--still 1 --still-from 1");
    ASSERT_EQ(both.chapters.size(), 60u);
    ASSERT_EQ(first.chapters.size(), 60u);
    ASSERT_EQ(second.chapters.size(), 60u);
    int differ = 0;
    for (size_t n = 0; n < 60; n++) {
        EXPECT_EQ(both.chapters[n].still_clears,
                  first.chapters[n].still_clears + second.chapters[n].still_clears)
            << "chapter " << n + 1;
        if (first.chapters[n].still_clears != second.chapters[n].still_clears) differ++;
    }
    // The second start time is another game, not the first one again.
    EXPECT_GT(differ, 0);
}

// --chapters measures only those chapters, with the figures a whole run gives them, and
// bands of what was measured.
TEST(ChaptersPlay, ChaptersPicksSomeChapters) {
    const std::string path = write_temp_file("falling.dat", fixture_of(",3,0,0,0,2,0,0,0,0\n"));
    const auto figures = [&](const std::string& options) {
        return figures_of(path, "--play 2 --still 3 " + options);
    };
    const Figures all = figures(""), some = figures("--chapters 9-12"),
                  one = figures("--chapters 7");
    ASSERT_EQ(all.chapters.size(), 60u);
    ASSERT_EQ(some.chapters.size(), 4u);
    for (size_t k = 0; k < 4; k++) {
        EXPECT_EQ(some.chapters[k].chapter, int(9 + k));
        EXPECT_EQ(some.chapters[k].cleared, all.chapters[8 + k].cleared);
        EXPECT_EQ(some.chapters[k].still_clears, all.chapters[8 + k].still_clears);
    }
    ASSERT_EQ(some.bands.size(), 2u);
    EXPECT_EQ(some.bands[0].first, 9);
    EXPECT_EQ(some.bands[0].last, 10);
    EXPECT_EQ(some.bands[1].first, 11);
    EXPECT_EQ(some.bands[1].still_clears,
              some.chapters[2].still_clears + some.chapters[3].still_clears);
    ASSERT_EQ(one.chapters.size(), 1u);
    EXPECT_EQ(one.chapters[0].chapter, 7);
    EXPECT_EQ(one.chapters[0].still_clears, all.chapters[6].still_clears);
}
