// zelbtool chapters --play: on our zelb.dat the ball leaves the start area in every
// held direction, chapters hardly clear themselves when nobody touches a key, and the
// automatic player's bands get harder one after another; the measure's own options.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "tool_run.h"

namespace {
struct ChapterRow {
    int chapter = 0, cleared = -1, still_clears = -1, start_fails = -1, start_knocked = -1;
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
            const auto knocked = line.find("\"start_knocked\": ");
            if (knocked != std::string::npos)
                std::sscanf(line.c_str() + knocked, "\"start_knocked\": %d", &c.start_knocked);
            const auto fails = line.find("\"start_fails\": ");
            if (fails != std::string::npos)
                std::sscanf(line.c_str() + fails, "\"start_fails\": %d", &c.start_fails);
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

// Our chapters, on a seeded sample: every held direction takes the ball out of the
// start area within a second (unless an object meets it); left alone from 256 start
// times they keep to the aims for every seed with room for the sample's chance
// (chapters 1 and 2 at most 4 %, each later one at most 2 %, chapters 3-60 together
// at most 0.35 %); the automatic player's bands fall one after another, the first
// between 65 and 85 %, and it clears most chapters now and then.
TEST(ChaptersPlay, OurChaptersStartFairNeedAPlayerAndGrowHarderBandByBand) {
    const ToolRun r = run_zelbtool("chapters " + game_dir() +
                                   "/zelb.dat --play 20 --still 256 --starts 2 --json");
    ASSERT_EQ(r.status, 0) << r.output;
    const Figures f = read_figures(r.output);
    EXPECT_EQ(f.tries, 20);
    EXPECT_EQ(f.still_runs, 256);
    ASSERT_EQ(f.chapters.size(), 60u) << r.output;
    int cleared_somewhere = 0, later_still = 0;
    for (const ChapterRow& c : f.chapters) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter);
        EXPECT_EQ(c.start_fails, 0);
        EXPECT_LE(c.still_clears * 100, (c.chapter <= 2 ? 4 : 2) * 256);
        EXPECT_GE(c.still_clears, 0);
        if (c.chapter >= 3) later_still += c.still_clears;
        if (c.cleared > 0) cleared_somewhere++;
    }
    EXPECT_LE(later_still * 10000, 35 * 58 * 256) << r.output;
    EXPECT_GE(cleared_somewhere, 40) << r.output;
    ASSERT_EQ(f.bands.size(), 6u) << r.output;
    for (size_t b = 1; b < f.bands.size(); b++)
        EXPECT_LT(f.bands[b].rate, f.bands[b - 1].rate) << "band " << f.bands[b].first;
    EXPECT_GE(f.bands[0].rate, 65) << r.output;
    EXPECT_LE(f.bands[0].rate, 85) << r.output;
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
    EXPECT_NE(r.output.find("1 tries of the automatic player a chapter (seed base 0); 2 runs "
                            "left alone for 3000 frames"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("band 51-60"), std::string::npos) << r.output;
    for (const char* bad :
         {" --play 1 --still 0", " --play 1 --still", " --play 1 --loud",
          " --play 1 --still-from -1", " --play 1 --still-from 65536", " --play 1 --still-from x",
          " --play 1 --still 65537", " --play 1 --chapters 0", " --play 1 --chapters 5-4",
          " --play 1 --chapters 61", " --play 1 --chapters 3-x", " --play 1 --jobs x",
          " --play 1 --seed-base -1", " --play 1 --starts 1001", " --play 1001"}) {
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

// The figures do not depend on the number of workers: one, three and eight give the
// same answer, player, start runs and left-alone runs alike.
TEST(ChaptersPlay, TheWorkersDoNotChangeTheFigures) {
    const std::string path = write_temp_file("mixed.dat", fixture_of(",0,1,1,0,0,0,0,0,0\n"));
    const std::string options = "--play 30 --still 40 --starts 2 --chapters 1-4 --json";
    const ToolRun one = run_zelbtool("chapters " + path + " " + options + " --jobs 1");
    ASSERT_EQ(one.status, 0) << one.output;
    for (const char* jobs : {" --jobs 3", " --jobs 8"}) {
        const ToolRun many = run_zelbtool("chapters " + path + " " + options + jobs);
        EXPECT_EQ(many.status, 0) << many.output;
        EXPECT_EQ(many.output, one.output) << jobs;
    }
    EXPECT_EQ(run_zelbtool("chapters " + path + " --play 1 --jobs 0").status, 2);
}

// The runs draw nothing by default: the game's figures do not depend on its pictures,
// on our chapters with walls, gravity, force points, hostile pieces and the bright
// fields from 51 on.
TEST(ChaptersPlay, TheFiguresDoNotDependOnThePictures) {
    for (const char* chapters : {"3-7", "28-33", "51-56"}) {
        SCOPED_TRACE(chapters);
        const std::string options =
            std::string(" --play 12 --still 48 --starts 2 --json --chapters ") + chapters;
        const ToolRun unseen = run_zelbtool("chapters " + game_dir() + "/zelb.dat" + options);
        ASSERT_EQ(unseen.status, 0) << unseen.output;
        const ToolRun drawn =
            run_zelbtool("chapters " + game_dir() + "/zelb.dat" + options + " --draw");
        EXPECT_EQ(drawn.status, 0) << drawn.output;
        EXPECT_EQ(drawn.output, unseen.output);
    }
}

// Partial runs over other chapters merge into the report of one run over all of them;
// runs of other samples do not merge.
TEST(ChaptersPlay, PartialRunsMerge) {
    const std::string path = write_temp_file("mixed.dat", fixture_of(",0,1,1,0,0,0,0,0,0\n"));
    const std::string options = "--play 4 --still 6 --starts 1 --json";
    const ToolRun whole = run_zelbtool("chapters " + path + " " + options + " --chapters 9-14");
    const ToolRun a = run_zelbtool("chapters " + path + " " + options + " --chapters 9-10");
    const ToolRun b = run_zelbtool("chapters " + path + " " + options + " --chapters 11-14");
    ASSERT_EQ(whole.status, 0) << whole.output;
    const std::string file_a = write_temp_file("part_a.json", a.output);
    const std::string file_b = write_temp_file("part_b.json", b.output);
    const ToolRun merged = run_zelbtool("chapters --merge " + file_b + " " + file_a + " --json");
    EXPECT_EQ(merged.status, 0) << merged.output;
    EXPECT_EQ(merged.output, whole.output);
    const ToolRun table = run_zelbtool("chapters --merge " + file_a + " " + file_b);
    EXPECT_EQ(table.status, 0) << table.output;
    EXPECT_NE(table.output.find("band 11-14"), std::string::npos) << table.output;
    // The same chapter twice, another sample, a file that is no report.
    EXPECT_EQ(run_zelbtool("chapters --merge " + file_a + " " + file_a).status, 1);
    const ToolRun other = run_zelbtool("chapters " + path +
                                       " --play 5 --still 6 --starts 1 "
                                       "--json --chapters 15");
    const std::string file_c = write_temp_file("part_c.json", other.output);
    EXPECT_EQ(run_zelbtool("chapters --merge " + file_a + " " + file_c).status, 1);
    EXPECT_EQ(run_zelbtool("chapters --merge " + path).status, 1);
    EXPECT_EQ(run_zelbtool("chapters --merge").status, 2);
}

// --seed-base gives the player other seeds: the same chapters, other games.
TEST(ChaptersPlay, SeedBaseGivesThePlayerOtherGames) {
    const std::string path = write_temp_file("mixed.dat", fixture_of(",0,1,1,0,0,0,0,0,0\n"));
    const auto steps = [&](const std::string& options) {
        const ToolRun r = run_zelbtool("chapters " + path +
                                       " --play 10 --still 1 --starts 0 "
                                       "--chapters 1-6 --json " +
                                       options);
        EXPECT_EQ(r.status, 0) << r.output;
        return r.output.substr(r.output.find('\n'));
    };
    EXPECT_EQ(steps(""), steps("--seed-base 0"));
    EXPECT_NE(steps(""), steps("--seed-base 20000"));
}

// The start runs see a start area that walls close: every run of the eight directions
// fails there, and none in an open field.
TEST(ChaptersPlay, StartRunsSeeAClosedStartArea) {
    std::string text = fixture_of(",0,0,1,0,0,0,0,0,0\n");
    text += "#2,1,2,16,10,23,10\n#2,2,2,16,15,23,15\n#2,3,2,16,11,16,14\n#2,4,2,23,11,23,14\n";
    const std::string plain = "\n2,0,0,1,0,0,0,0,0,0\n";
    const auto at = text.find(plain);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, plain.size(), "\n2,0,0,1,0,0,0,0,0,4\n");
    const std::string path = write_temp_file("closed.dat", text);
    const Figures f = figures_of(path, "--play 0 --still 1 --starts 3 --chapters 1-2");
    ASSERT_EQ(f.chapters.size(), 2u);
    EXPECT_EQ(f.chapters[0].start_fails, 0);
    // 24 runs, some of them met by an object placed in the box with the ball.
    EXPECT_EQ(f.chapters[1].start_fails + f.chapters[1].start_knocked, 24);
    EXPECT_GE(f.chapters[1].start_fails, 12);
}
