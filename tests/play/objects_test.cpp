// Objects: placement, breaking and splitting, merging, sparks, the scores of
// every event, the chapter clear with its bonuses and the lost ball.
#include "play/objects.h"

#include <unistd.h>

#include <algorithm>

#include "hardware/clock.h"
#include "host/run_end.h"
#include "machine/game_state.h"
#include "machine/messages.h"
#include "machine/run_end_report.h"
#include "play/motion.h"
#include "play_fixture.h"

namespace {

// Each test sets up chapter_state and game by hand, calls one function of the play code, and
// compares the resulting slots, score, sound numbers or pixels with values worked out in the test.
// Expected pictures are drawn afresh on cleared pages or built from the test font. Where the code
// under test draws random numbers, the test reseeds and repeats the same draws in the same order.
class ObjectsTest : public PlayTest {
  protected:
    // Returns a reference, so tests write slots through it. Objects live in slots 1 to 16;
    // bodies[0] is the ball, as the lost-ball tests show.
    Body& slot(int i) { return chapter_state.bodies[i]; }
    // Looks at all four planes, since a pixel of any non-zero colour has its bit set in at least
    // one of them.
    static bool page0_blank() {
        for (int p = 0; p < 4; p++)
            for (int i = 0; i < plane_bytes; i++)
                if (graphics_memory.planes[0][p][i]) return false;
        return true;
    }
};

TEST_F(ObjectsTest, PlacementFillsLargeThenMediumAndDropsTheRest) {
    ChapterState& cs = chapter_state;
    // Thirty objects are asked for but there are 16 slots: the 10 large ones go first, 6 medium
    // ones take the rest, and no small one is placed.
    cs.large_count = cs.medium_count = cs.small_count = 10;
    cs.wall_count = 1;
    // Walls are counted from 1, so with wall_count 1 the wall belongs at index 1.
    cs.walls[1] = Wall{1, 160, 96, 480, 320};
    place_objects();
    // The time counts the objects really placed, not those asked for: 790 + 1000 + 300 = 2090.
    EXPECT_EQ(cs.time_left, 790 + 10 * 100 + 6 * 50);
    for (int i = 1; i <= 16; i++) {
        const Body& b = slot(i);
        EXPECT_EQ(b.kind, i <= 10 ? 3 : 2) << "slot " << i;
        EXPECT_TRUE(b.x >= 31 && b.x <= 608 && b.y >= 47 && b.y <= 366) << "slot " << i;
        const int16_t r = size_radius(b.kind);
        // The wall is widened by the object's radius on every side, so this rejects an object that
        // merely overlaps the wall's edge as well as one centred inside it.
        EXPECT_FALSE(b.x >= 160 - r && b.x <= 480 + r && b.y >= 96 - r && b.y <= 320 + r)
            << "slot " << i << " in the wall";
        // Larger objects start slower, and head for the middle of the screen: a large one at x 100
        // gets vx 2, one at x 500 gets vx -2.
        EXPECT_EQ(b.vx, (5 - b.kind) * sign16(319 - b.x));
        EXPECT_EQ(b.vy, (5 - b.kind) * sign16(199 - b.y));
        EXPECT_EQ(b.timer, 0);
    }
    // Every object was drawn at its place: erasing them all leaves page 0 blank.
    EXPECT_FALSE(page0_blank());
    // An object drawn anywhere but at its stored place would leave pixels behind here.
    for (int i = 1; i <= 16; i++) restore_body(i);
    EXPECT_TRUE(page0_blank());
}

TEST_F(ObjectsTest, EmptySlotsGetAPlaceToo) {
    chapter_state.small_count = 1;
    place_objects();
    EXPECT_EQ(chapter_state.time_left, 790 + 25);
    EXPECT_EQ(slot(1).kind, 1);
    for (int i = 2; i <= 16; i++) {
        EXPECT_EQ(slot(i).kind, 0);
        // Kind 0 goes through the same speed rule, 5 - 0 = 5, so an empty slot already has a
        // course as well as a place.
        EXPECT_EQ(std::abs(slot(i).vx), 5) << "slot " << i;
        EXPECT_EQ(std::abs(slot(i).vy), 5) << "slot " << i;
    }
}

TEST_F(ObjectsTest, NoFreePlaceIsABrokenChapterFile) {
    chapter_state.small_count = 1;
    chapter_state.wall_count = 1;
    // The wall covers the whole 640 by 400 screen, so the search for a place cannot succeed and
    // place_objects has to end the run by throwing RunEnd.
    chapter_state.walls[1] = Wall{2, 0, 0, 640, 400};
    messages_reset();
    testing::internal::CaptureStdout();
    // Stays -1 if place_objects returns normally, which then fails the status check below.
    int status = -1;
    try {
        place_objects();
    } catch (const RunEnd& end) {
        status = end.status;
        run_end_report(end);
    }
    const std::string terminal = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    EXPECT_NE(terminal.find("ZELB.DAT "), std::string::npos) << terminal;
}

// One call of break_object and its outcome. A piece_kind of 0 means no second piece; when
// kind_after is 0 the loop stops early, so the timer columns of those rows are not compared.
struct BreakCase {
    const char* what;
    int16_t chapter, kind;
    uint16_t score_before, score_after;
    int16_t kind_after, timer_after;
    int16_t piece_kind, piece_timer; // piece in slot 3, the lowest empty one
    int16_t effect;
};

TEST_F(ObjectsTest, BreakingPaysAndSplits) {
    // The score is 16 bits wide and wraps: 65530 + 10 = 65540, less 65536 is 4. From chapter 51 a
    // medium object splits into two hostile ones of kind -1, of which the one keeping the old slot
    // gets timer 50.
    const BreakCase cases[] = {
        {"small", 1, 1, 0, 10, 0, 0, 0, 0, 4},
        {"small, score wraps", 1, 1, 65530, 4, 0, 0, 0, 0, 4},
        {"hostile", 51, -1, 0, 100, 0, 0, 0, 0, 4},
        {"medium", 1, 2, 0, 30, 1, 0, 1, 10, 5},
        {"large", 1, 3, 0, 50, 2, 0, 2, 10, 5},
        {"medium from chapter 51", 51, 2, 0, 30, -1, 50, -1, 0, 8},
        {"large from chapter 51", 51, 3, 0, 50, 2, 0, 2, 10, 5},
    };
    for (const auto& c : cases) {
        game.chapter = c.chapter;
        game.score = c.score_before;
        chapter_state_reset();
        // Slots 1 and 2 are filled so that slot 3 is the lowest empty one and must receive the
        // piece.
        slot(1) = Body{1, 500, 300, 0, 0, 0};
        slot(2) = Body{1, 500, 300, 0, 0, 0};
        slot(3) = Body{0, 100, 100, 3, 3, 0}; // an empty slot with a spark at (100, 100)
        // Paints the area around the spark, which reaches 11 pixels each way from (100, 100). A
        // split that takes over slot 3 has to wipe it; otherwise the colour would remain on the
        // page.
        fill_box(89, 89, 120, 120, 15);
        slot(5) = Body{c.kind, 200, 150, 6, -2, 7};
        // Set beforehand, so that the check for 0 proves break_object clears the flag.
        chapter_state.object_crashed = 1;
        break_object(5);
        EXPECT_EQ(chapter_state.object_crashed, 0) << c.what;
        EXPECT_EQ(game.score, c.score_after) << c.what;
        EXPECT_EQ(slot(5).kind, c.kind_after) << c.what;
        EXPECT_EQ(slot(3).kind, c.piece_kind) << c.what;
        EXPECT_EQ(effects.current, c.effect) << c.what;
        if (c.kind_after == 0) {
            EXPECT_EQ(page_pixel(0, 100, 100), 15) << c.what; // nothing else touched
            continue;
        }
        // body_size is needed because a hostile object has kind -1: 5 - kind would give 6 instead
        // of the speed of its size.
        const int16_t speed = 5 - body_size(c.kind_after);
        EXPECT_EQ(chapter_state.split_slot, 3) << c.what;
        EXPECT_EQ(slot(5).timer, c.timer_after) << c.what;
        // The old course (6, -2) is dropped. Both pieces start at the broken object's place and go
        // right, the one in the old slot upwards and the new one downwards.
        EXPECT_EQ(slot(5).vx, speed) << c.what;
        EXPECT_EQ(slot(5).vy, -speed) << c.what;
        EXPECT_EQ(slot(3).timer, c.piece_timer) << c.what;
        EXPECT_EQ(slot(3).x, 200) << c.what;
        EXPECT_EQ(slot(3).y, 150) << c.what;
        EXPECT_EQ(slot(3).vx, speed) << c.what;
        EXPECT_EQ(slot(3).vy, speed) << c.what;
        // The pieces start on the same spot with equal kinds, so without this pause they could
        // merge again at once; merge_objects refuses while the cooldown is not 0.
        EXPECT_EQ(chapter_state.merge_cooldown, 15) << c.what;
        EXPECT_EQ(page_pixel(0, 100, 100), 0) << c.what << ": the spark is wiped";
    }
}

TEST_F(ObjectsTest, SplitWithNoEmptySlotMakesNoSecondPiece) {
    for (int i = 1; i <= 16; i++) slot(i) = Body{1, int16_t(40 * i), 200, 0, 0, 0};
    slot(5) = Body{2, 200, 150, 6, -2, 7};
    break_object(5);
    // 0 can stand for "no second piece" because slot 0 is the ball's and is not open to pieces.
    EXPECT_EQ(chapter_state.split_slot, 0);
    EXPECT_EQ(slot(5).kind, 1);
    EXPECT_EQ(slot(5).vx, 4);
    EXPECT_EQ(chapter_state.merge_cooldown, 15);
    for (int i = 1; i <= 16; i++)
        if (i != 5) {
            // The piece without a slot is dropped; it must not overwrite any of the other 15
            // objects.
            EXPECT_EQ(slot(i), (Body{1, int16_t(40 * i), 200, 0, 0, 0})) << i;
        }
}

struct MergeCase {
    int16_t chapter, kind, partner_kind, cooldown;
    bool merges;
};

TEST_F(ObjectsTest, MergingNeedsEqualPiecesNoCooldownAndChapter30ForMedium) {
    // Besides the two merges, the rows cover a running cooldown, unequal kinds, medium pieces one
    // chapter too early (29), and large and hostile pairs, which do not merge even in chapter 60.
    const MergeCase cases[] = {
        {1, 1, 1, 0, true},  {1, 1, 1, 3, false},  {1, 1, 2, 0, false},    {29, 2, 2, 0, false},
        {30, 2, 2, 0, true}, {60, 3, 3, 0, false}, {60, -1, -1, 0, false},
    };
    for (const auto& c : cases) {
        game.chapter = c.chapter;
        chapter_state_reset();
        // Cleared for each case, since a refused merge is recognised by the effect still being 0.
        effects.current = 0;
        chapter_state.merge_cooldown = c.cooldown;
        slot(2) = Body{c.kind, 200, 200, 3, 4, 2};
        slot(6) = Body{c.partner_kind, 210, 200, -1, 1, 0};
        merge_objects(2, 6);
        if (c.merges) {
            // The first slot named grows by one size where it stands and loses its speed and
            // timer; the partner's slot becomes empty. The partner's place has no influence on the
            // result.
            EXPECT_EQ(slot(2), (Body{int16_t(c.kind + 1), 200, 200, 0, 0, 0})) << c.chapter;
            EXPECT_EQ(slot(6).kind, 0) << c.chapter;
            EXPECT_EQ(effects.current, 6) << c.chapter;
        } else {
            EXPECT_EQ(slot(2), (Body{c.kind, 200, 200, 3, 4, 2})) << c.chapter;
            EXPECT_EQ(slot(6).kind, c.partner_kind) << c.chapter;
            EXPECT_EQ(effects.current, 0) << c.chapter;
        }
    }
}

TEST_F(ObjectsTest, SpawnPointsLieOnTheFieldsEdges) {
    const ChapterState& cs = chapter_state;
    for (int i = 0; i < spawn_points; i++) {
        EXPECT_TRUE(cs.spawn_x[i] >= 16 && cs.spawn_x[i] <= 623) << i;
        EXPECT_TRUE(cs.spawn_y[i] >= 32 && cs.spawn_y[i] <= 383) << i;
    }
    struct Point {
        int i;
        int16_t x, y;
    };
    // Points come in pairs. Up to 75, even numbers lie at y 44 and odd ones at y 371, with x
    // growing by 16 per pair: point 72 is 24 + 36 * 16 = 600. From 76 on the pairs lie at x 28 and
    // x 611, with y growing by 16: point 116 is 40 + 20 * 16 = 360.
    for (Point p : {Point{0, 24, 44}, Point{1, 24, 371}, Point{72, 600, 44}, Point{74, 616, 44},
                    Point{75, 616, 371}, Point{76, 28, 40}, Point{77, 611, 40}, Point{116, 28, 360},
                    Point{118, 28, 376}, Point{119, 611, 376}}) {
        EXPECT_EQ(cs.spawn_x[p.i], p.x) << p.i;
        EXPECT_EQ(cs.spawn_y[p.i], p.y) << p.i;
    }
}

TEST_F(ObjectsTest, ASparkGoesOnFromTheRemovedObjectsPlace) {
    chapter_state.time_left = -51; // slots 15 and 16 carry sparks
    slot(15) = Body{1, 200, 150, 5, 3, 0};
    // Breaking a small object empties the slot but leaves its place and speed, which is what the
    // spark then continues with.
    break_object(15);
    ASSERT_EQ(slot(15).kind, 0);
    // This is the corner (200 - 11, 150 - 11) of the old box. The new spark around (205, 153)
    // reaches no further left than 194, so the pixel can be blank only if the old box was wiped.
    fill_box(189, 139, 189, 139, 3); // inside the box of the spark before
    spark_step(15);
    EXPECT_EQ(page_pixel(0, 189, 139), 0);
    EXPECT_EQ(slot(15).x, 205);
    EXPECT_EQ(slot(15).y, 153);
    // A spark's lines begin and end at its centre, so that pixel has colour 15 whatever the random
    // points are.
    EXPECT_EQ(page_pixel(0, 205, 153), 15);
    spark_step(15);
    EXPECT_EQ(slot(15).x, 210);
    EXPECT_EQ(page_pixel(0, 210, 156), 15);
    EXPECT_EQ(chapter_state.crashed, 0);
}

TEST_F(ObjectsTest, ASparkWithNoCourseStartsFromTheEdge) {
    chapter_state.time_left = -1;
    // Speed (0, 0) is the sign of a spark without a course; the place (200, 150) must then be
    // ignored.
    slot(16) = Body{0, 200, 150, 0, 0, 0};
    random_seed(777);
    spark_step(16);
    random_seed(777);
    // The same seed gives the same draws, so their order matters: index for x, index for y, then
    // the two speeds. As x and y use separate indexes, they may come from different spawn points.
    const int16_t x = chapter_state.spawn_x[random_below(120)];
    const int16_t y = chapter_state.spawn_y[random_below(120)];
    const int16_t vx = (random_below(8) + 5) * sign16(320 - x);
    const int16_t vy = (random_below(8) + 5) * sign16(208 - y);
    // The new spark also makes its first move in the same call: with x 24 and a draw of 3, vx is 8
    // and the stored x is 32.
    EXPECT_EQ(slot(16), (Body{0, int16_t(x + vx), int16_t(y + vy), vx, vy, 0}));
}

TEST_F(ObjectsTest, ASparkTouchingTheBallLosesIt) {
    // The ball is left where a fresh chapter state puts it. The spark moves from x 300 to 306 on
    // row 208, close enough to count as a touch.
    slot(16) = Body{0, 300, 208, 6, 0, 0};
    spark_step(16);
    EXPECT_EQ(chapter_state.crashed, 1);
}

struct ClearCase {
    const char* what;
    int16_t chapter, balls, no_hit, crashed;
    uint16_t score_before, score_after;
    int16_t balls_after;
    int16_t last_tune;
};

TEST_F(ObjectsTest, ClearChapterPaysItsBonuses) {
    // Chapter 60 with 4 balls pays 600 + 3 * 1000, the last ball earning nothing. The left-ball
    // bonus stops at the limit (64400 + 600 + 1000 gives 65535), while the chapter bonus wraps
    // (65400 + 400 - 65536 = 264). Clearing chapter 60 sets the balls to -9, and a crash in the
    // same moment takes one more, giving -10.
    const ClearCase cases[] = {
        {"chapter 5", 5, 3, 0, 0, 0, 50, 4, 3},
        {"chapter 51 gives no ball", 51, 3, 0, 0, 0, 510, 3, 3},
        {"chapter 60 with 4 balls", 60, 4, 0, 0, 0, 600 + 3000, -9, 3},
        {"chapter 60 with 1 ball", 60, 1, 0, 0, 0, 600, -9, 3},
        {"left-ball bonus stops at 65535", 60, 2, 0, 0, 64400, 65535, -9, 3},
        {"chapter bonus wraps", 40, 3, 0, 0, 65400, 264, 4, 3},
        {"cleared and lost", 60, 4, 0, 1, 0, 3600, -10, 4},
        {"cleared and lost below 51", 7, 3, 0, 1, 0, 70, 3, 4},
        {"special bonus, chapter 1", 1, 3, 1, 0, 0, 1000 + 10, 4, 3},
        {"special bonus, chapter 20", 20, 3, 1, 0, 0, 1000 + 200, 4, 3},
        {"special bonus, chapter 21", 21, 3, 1, 0, 0, 2000 + 210, 4, 3},
        {"special bonus, chapter 40", 40, 3, 1, 0, 0, 2000 + 400, 4, 3},
        {"special bonus, chapter 41", 41, 3, 1, 0, 0, 3000 + 410, 4, 3},
        {"special bonus, chapter 60", 60, 1, 1, 0, 0, 3000 + 600, -9, 3},
    };
    for (const auto& c : cases) {
        game.chapter = c.chapter;
        game.balls_left = c.balls;
        game.score = c.score_before;
        chapter_state_reset();
        // Has to follow the reset: a fresh chapter state counts as free of hits, as the no-hitting
        // picture test relies on, so an earlier 0 would be lost.
        chapter_state.no_hit = c.no_hit;
        chapter_state.crashed = c.crashed;
        clear_chapter();
        EXPECT_EQ(game.score, c.score_after) << c.what;
        EXPECT_EQ(game.balls_left, c.balls_after) << c.what;
        EXPECT_EQ(game.chapter, c.chapter + 1) << c.what;
        EXPECT_EQ(music.current_song, c.last_tune) << c.what;
        EXPECT_EQ(music.repeat, 0) << c.what;
    }
}

// What the player sees during a sequence: page 0 at every vertical sync at which
// it differs from the picture seen before, with the number of that sync.
struct Seen {
    uint64_t frame;
    Picture picture;
};
// Shared by the sync handler, which fills both, and watched_clear_chapter, which must empty both
// before each run.
std::vector<Seen> seen;
std::vector<uint8_t> last_planes;

void watch_page0() {
    const uint8_t* p = &graphics_memory.planes[0][0][0];
    // Comparing raw bytes first means a Picture is built only after a change. The empty check
    // makes the first sync of a run record its picture in any case.
    if (!last_planes.empty() && std::equal(p, p + 4 * plane_bytes, last_planes.begin())) return;
    last_planes.assign(p, p + 4 * plane_bytes);
    seen.push_back({machine_clock.vsync_count, page_picture(0)});
}

// Runs the chapter clear with page 0 watched; the frame at which it returned.
uint64_t watched_clear_chapter() {
    seen.clear();
    last_planes.clear();
    machine_clock.vsync_handler = watch_page0;
    clear_chapter();
    // Detached before the test draws its expected pictures, which must not end up in the record.
    machine_clock.vsync_handler = nullptr;
    return machine_clock.vsync_count;
}

// The frame at which a picture was first seen, or 0 when it never was.
uint64_t first_seen(const Picture& p) {
    for (const Seen& s : seen)
        if (s.picture == p) return s.frame;
    return 0;
}

TEST_F(ObjectsTest, NoHittingClearShowsItsLinesInTurnAndErasesTheBonusLines) {
    struct Case {
        int16_t chapter;
        // The display adds a zero to the stored score: in chapter 5 the special bonus of 1000
        // shows as 010000, and 50 more for the chapter makes 1050, shown as 010500.
        const char *figure, *score_then, *bonus, *score_last;
    };
    // One chapter of each band: the figure is "00000" with its first character the
    // band's number.
    const Case cases[] = {{5, "10000", "010000", "0500", "010500"},
                          {25, "20000", "020000", "2500", "022500"},
                          {45, "30000", "030000", "4500", "034500"}};
    for (const auto& c : cases) {
        clear_pages();
        game.chapter = c.chapter;
        game.score = 0;
        game.balls_left = 3;
        chapter_state_reset();
        const uint64_t end = watched_clear_chapter();

        Picture p1;
        // Each picture starts as a copy of the one before, because the lines appear one after
        // another and stay until the erasing.
        big_text(p1, 32, 112, 3, 3, "NO-HITTING CLEAR!!");
        Picture p2 = p1;
        big_text(p2, 96, 224, 15, 15, "SPECIAL BONUS!");
        Picture p3 = p2;
        big_text(p3, 176, 288, 14, 14, c.figure);
        big_text(p3, 352, 288, 14, 14, "PTS.");
        cell_text(p3, 16, 6, 0, 2, 2, 0, c.score_then);
        // Both bonus lines lie inside the boxes erased from the blank page 1; the
        // first line stays. Then the ball at its place, the chapter bonus and the
        // extra ball.
        Picture last = p1;
        big_text(last, 96, 224, 15, 15, "BONUS");
        big_text(last, 288, 224, 14, 14, c.bonus);
        big_text(last, 432, 224, 14, 14, "PTS.");
        cell_text(last, 16, 6, 0, 2, 2, 0, c.score_last);
        big_text(last, 16, 288, 4, 4, "YOUR BALL EXTENDED!");
        // The status line shows the balls in reserve, one less than balls_left: 3 balls plus the
        // extra one are 4, shown as 03.
        cell_text(last, 16, 35, 0, 2, 2, 0, "03");
        // Must be taken before the pages are cleared to draw the ball alone.
        const Picture final_picture = page_picture(0);
        clear_pages();
        draw_pattern(309, 197, pattern_handles[pattern_ball]);
        const Picture ball = page_picture(0);
        // Copies just the ball's coloured pixels, so its blank surroundings do not cut into the
        // lines already in the picture.
        for (size_t i = 0; i < ball.colour.size(); i++)
            if (ball.colour[i]) last.colour[i] = ball.colour[i];

        const uint64_t f1 = first_seen(p1), f2 = first_seen(p2), f3 = first_seen(p3);
        ASSERT_NE(f1, 0u) << c.chapter;
        ASSERT_NE(f2, 0u) << c.chapter;
        ASSERT_NE(f3, 0u) << c.chapter;
        // The waits are measured between syncs at which a picture was first noticed, hence the
        // tolerance of one frame.
        EXPECT_NEAR(double(f2 - f1), 30, 1) << c.chapter;
        EXPECT_NEAR(double(f3 - f2), 30, 1) << c.chapter;
        EXPECT_TRUE(final_picture == last) << c.chapter;
        const uint64_t f4 = first_seen(last);
        ASSERT_NE(f4, 0u) << c.chapter;
        // The test tunes and effects are over long before the wait of 80 ends, and
        // a no-hitting clear makes no waits of 25.
        EXPECT_NEAR(double(f4 - f3), 80, 1) << c.chapter;
        EXPECT_NEAR(double(end - f4), 60, 1) << c.chapter;
    }
}

TEST_F(ObjectsTest, LastChapterClearShowsItsLinesAndPaysBallByBall) {
    game.chapter = 60;
    game.balls_left = 4;
    chapter_state.no_hit = 0;
    const uint64_t end = watched_clear_chapter();

    Picture p1;
    big_text(p1, 224, 112, 3, 3, "CLEAR!");
    Picture p2 = p1;
    big_text(p2, 96, 224, 15, 15, "BONUS");
    big_text(p2, 288, 224, 14, 14, "6000");
    big_text(p2, 432, 224, 14, 14, "PTS.");
    cell_text(p2, 16, 6, 0, 2, 2, 0, "006000");
    // No extra ball from chapter 51 on; the left-ball lines, then one ball a time.
    Picture lines = p2;
    big_text(lines, 64, 288, 4, 4, "LEFT BALL BONUS");
    big_text(lines, 48, 336, 2, 15, "1BALL  10000PTS.");
    big_text(lines, 224, 336, 2, 15, ":");
    const char* scores[] = {"016000", "026000", "036000"};
    // Each ball paid is taken off before the display: 4 becomes 3, shown as 02, and so on to 00,
    // when one ball is left and the paying ends.
    const char* reserves[] = {"02", "01", "00"};
    uint64_t frames[3];
    for (int k = 0; k < 3; k++) {
        Picture q = lines;
        cell_text(q, 16, 6, 0, 2, 2, 0, scores[k]);
        cell_text(q, 16, 35, 0, 2, 2, 0, reserves[k]);
        frames[k] = first_seen(q);
        ASSERT_NE(frames[k], 0u) << k;
        if (k == 2) {
            // The final balls_left of -9 is therefore not drawn; the reserve still reads 00.
            EXPECT_TRUE(page_picture(0) == q);
        }
    }
    const uint64_t f1 = first_seen(p1), f2 = first_seen(p2);
    ASSERT_NE(f1, 0u);
    ASSERT_NE(f2, 0u);
    EXPECT_NEAR(double(f2 - f1), 25, 1);
    // Two waits lie between the chapter bonus and the first ball paid, one of 25 and one of 60.
    EXPECT_NEAR(double(frames[0] - f2), 25 + 60, 1);
    EXPECT_NEAR(double(frames[1] - frames[0]), 10, 1);
    EXPECT_NEAR(double(frames[2] - frames[1]), 10, 1);
    EXPECT_GE(end - frames[2], 9u); // the last wait of 10, seen from the sync after the draw
    EXPECT_EQ(game.balls_left, -9);
}

TEST_F(ObjectsTest, LeftBallLineIsShownWithOneBall) {
    game.chapter = 60;
    game.balls_left = 1;
    chapter_state.no_hit = 0;
    clear_chapter();
    // With one ball there is nothing to pay, yet the line and its effect still come.
    EXPECT_EQ(effects.current, 9);
    const std::vector<uint8_t> shown = pages();
    clear_pages();
    set_text_colours(2, 15, 2);
    draw_text_scaled(48, 336, 2, "1BALL  10000PTS.");
    draw_text_scaled(224, 336, 2, ":");
    const std::vector<uint8_t> expected = pages();
    // Rows 336..367 of page 0, in all four planes.
    for (int p = 0; p < 4; p++)
        for (int i = 336 * row_bytes; i < 368 * row_bytes; i++)
            ASSERT_EQ(shown[p * plane_bytes + i], expected[p * plane_bytes + i]) << p << "," << i;
}

TEST_F(ObjectsTest, LostBallLeavesTheFinalPicture) {
    chapter_state.bodies[0].x = 100;
    chapter_state.bodies[0].y = 100;
    slot(4) = Body{3, 400, 300, 0, 0, 0};
    ball_lost();
    EXPECT_EQ(game.balls_left, 2);
    EXPECT_EQ(music.current_song, 4);
    EXPECT_EQ(music.repeat, 0);
    const std::vector<uint8_t> shown = pages();
    clear_pages();
    // Patterns are placed by their corner, here 15 less than the centre. The objects still in play
    // stay in the final picture beside the lost ball.
    draw_pattern(85, 85, pattern_handles[pattern_lost_ball]);
    draw_pattern(385, 285, pattern_handles[pattern_large]);
    EXPECT_EQ(shown, pages());
}

TEST_F(ObjectsTest, LostBallKeepsTheSparksInThePicture) {
    // time_left -60: slots 15 and 16 are spark slots, whatever they hold. The old
    // spark boxes are wiped first, then a fresh spark drawn at each place.
    chapter_state.time_left = -60;
    chapter_state.bodies[0].x = 100;
    chapter_state.bodies[0].y = 100;
    slot(14) = Body{1, 300, 300, 0, 0, 0};
    slot(15) = Body{0, 500, 100, 0, 0, 0};
    slot(16) = Body{2, 500, 300, 0, 0, 0};
    draw_to_page(0);
    // Starts 11 pixels left of and above the spark's place; colour 9 left over from it would show
    // up in the comparison.
    fill_box(489, 89, 520, 120, 9); // the old spark box of slot 15
    random_seed(31);
    ball_lost();
    EXPECT_EQ(effects.current, 7);
    const std::vector<uint8_t> shown = pages();
    clear_pages();
    random_seed(31);
    // Slot 15 comes before slot 16, as the draws of both sparks come from one random sequence.
    for (int16_t y0 : {100, 300}) {
        int16_t px[5], py[5];
        px[4] = 500;
        py[4] = y0;
        // All four x values are drawn before the y values; mixing them would give other points
        // from the same seed. The fifth point is the centre, which closes the figure.
        for (int i = 0; i < 4; i++) px[i] = 500 + random_below(23) - 11;
        for (int i = 0; i < 4; i++) py[i] = y0 + random_below(23) - 11;
        draw_line(500, y0, px[0], py[0], 15);
        for (int i = 0; i < 4; i++) draw_line(px[i], py[i], px[i + 1], py[i + 1], 15);
    }
    draw_pattern(300 - 7, 300 - 7, pattern_handles[pattern_small]);
    // Slot 16 holds a medium object in spark time, so both its spark and its object must appear.
    draw_pattern(500 - 11, 300 - 11, pattern_handles[pattern_medium]);
    draw_pattern(85, 85, pattern_handles[pattern_lost_ball]);
    EXPECT_EQ(shown, pages());
}

} // namespace
