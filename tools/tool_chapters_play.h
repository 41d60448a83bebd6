// The chapter tool's measuring side: the options of --play, the figures of one
// chapter, the machine the runs share, and the report of --play and --merge.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PlayOptions {
    std::string path;    // the chapter file, for messages
    int tries = 0;       // the automatic player's tries a chapter
    int still_runs = 30; // runs left alone a chapter, one start time each
    int still_from = 0;  // the first start time of the left-alone runs
    int seed_base = 0;   // added to the seeds of the player's tries and the start runs
    int starts = 8;      // start runs in each of the eight held directions
    int jobs = 1;        // worker processes
    int16_t first = 1, last = 60;
    bool json = false;
    // The runs draw their pictures, as the game does; by default they draw no bodies,
    // arrows or wall tiles, which no one sees and nothing the game does depends on.
    bool draw = false;
};

struct ChapterFigures {
    bool measured = false;
    int counts[5] = {0, 0, 0, 0, 0}; // cleared, crashed, hostile, spark, out of steps
    long long clear_steps = 0;
    int still_clears = 0;
    unsigned long long median_first_loss = UINT64_MAX; // none lost
    // Start runs not out within 56 frames: with the ball untouched (the field's fault),
    // and after an object met it.
    int start_fails = 0, start_knocked = 0;
    unsigned long long start_worst = 0; // frames of the slowest untouched start run
    // Left alone: frames of play to the first hostile piece or lost ball (median), and
    // the runs where that came within two seconds.
    unsigned long long median_first_trouble = UINT64_MAX;
    int short_trouble = 0;
};

// The headless machine with a copy of the chapter file where the game looks for it,
// the font and patterns loaded and the frame counter running; false with the reason.
bool open_play_machine(const char* path, std::string& error);
void close_play_machine();
// Chapter n from the given seed, left alone for the given frames of play after its
// announcement (or until it ends); false when the file has no such chapter.
bool run_chapter_alone(int16_t n, uint16_t seed, uint64_t frames);
// Every run the options ask for, in o.jobs workers; figures has an entry per chapter
// 0..60. False with the reason when a worker failed.
bool run_play_pieces(const PlayOptions& o, std::vector<ChapterFigures>& figures,
                     std::string& error);
// zelbtool chapters --merge A.json B.json ...: the figures of separate --play --json
// runs of the same sample (other chapters each) as one report.
int chapters_merge(int argc, char** argv);
