// Motion and collisions: the square root, the contact cut, the ball's control,
// forces, pushes, wall and border crashes, and the fire timing.
#include "play/motion.h"

#include "machine/keys.h"
#include "play_fixture.h"

namespace {

struct SqrtCase {
    int16_t n, root;
};

TEST(Isqrt16, NewtonStepsGiveTheGamesRoots) {
    const SqrtCase cases[] = {{-5, 0},   {0, 0},    {1, 1},    {2, 1},      {3, 1},
                              {4, 2},    {127, 11}, {128, 11}, {131, 11},   {132, 12},
                              {624, 25}, {649, 25}, {650, 26}, {32767, 181}};
    for (const auto& c : cases) EXPECT_EQ(isqrt16(c.n), c.root) << "n = " << c.n;
}

struct ContactCase {
    int16_t dx, dy, circle, diamond;
};

TEST(Contact, LargeBodiesAndTheFarCut) {
    // Two large bodies (radius 15 each); 256 pixels apart the squares would wrap
    // to 0 in 16 bits, which the 43-pixel cut keeps from counting as a touch.
    // -32768 apart the magnitude stays -32768 in 16 bits and passes the cut: its
    // squares wrap to 0 there (their whole sum would pass 31 bits), so it touches.
    const ContactCase cases[] = {
        {30, 0, 30, 30},        {31, 0, 255, 255},      {21, 21, 30, 255},  {15, 15, 21, 30},
        {43, 0, 255, 255},      {256, 0, 255, 255},     {0, 256, 255, 255}, {-20, 10, 22, 30},
        {-32768, -32768, 0, 0}, {-32768, 0, 0, -32768},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(circle_contact(100, 100, 3, wrap16(100 + c.dx), wrap16(100 + c.dy), 3), c.circle)
            << c.dx << "," << c.dy;
        EXPECT_EQ(diamond_contact(100, 100, 3, wrap16(100 + c.dx), wrap16(100 + c.dy), 3),
                  c.diamond)
            << c.dx << "," << c.dy;
    }
}

class BallTest : public PlayTest {
  protected:
    Body& ball() { return chapter_state.bodies[0]; }
    // The ball's part of a game step: parity, control, motion, the move.
    void step() {
        ChapterState& cs = chapter_state;
        cs.parity ^= 1;
        cs.steer_x = cs.steer_y = 0;
        ball_control();
        ball_motion();
        ball().x = wrap16(ball().x + ball().vx);
        ball().y = wrap16(ball().y + ball().vy);
    }
    void put_object(int slot, int16_t kind, int16_t x, int16_t y) {
        chapter_state.bodies[slot] = Body{kind, x, y, 0, 0, 0};
    }
};

TEST_F(BallTest, AtRestStaysAtRest) {
    for (int i = 0; i < 20; i++) step();
    EXPECT_EQ(ball().x, 320);
    EXPECT_EQ(ball().y, 208);
    EXPECT_EQ(ball().vx, 0);
    EXPECT_EQ(ball().vy, 0);
}

TEST_F(BallTest, GravityOneDriftsAndTwoKeepsGaining) {
    chapter_state.gravity_y = 1;
    for (int i = 0; i < 12; i++) {
        step();
        EXPECT_EQ(ball().vy, 1) << "step " << i;
        EXPECT_EQ(ball().y, 208 + i + 1);
    }
    chapter_state_reset();
    chapter_state.gravity_y = 2;
    const int16_t speeds[] = {2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
    for (int16_t v : speeds) {
        step();
        EXPECT_EQ(ball().vy, v);
    }
    EXPECT_EQ(ball().vx, 0);
}

TEST_F(BallTest, PushesOnlyTheNearerObjectButAHostileOneLosesTheBall) {
    struct Case {
        int16_t far_kind;
        int16_t crashed;
    };
    for (Case c : {Case{2, 0}, Case{-1, 1}}) {
        chapter_state_reset();
        game.score = 7;
        ball().vx = 4;
        put_object(1, c.far_kind, 341, 208); // 17 from the ball's next place
        put_object(2, 2, 320, 220);          // 13 from it, 12 from the half-way place
        ball_motion();
        const Body& near = chapter_state.bodies[2];
        const Body& far = chapter_state.bodies[1];
        EXPECT_EQ(near.vx, 2 * (2 * 4 / 2 - 0));
        EXPECT_EQ(near.vy, 2 * (0 - 2 * -1));
        EXPECT_EQ(near.timer, 5);
        EXPECT_EQ(far.vx, 0);
        EXPECT_EQ(far.timer, 0);
        EXPECT_EQ(ball().vx, 2 * (0 - 0));
        EXPECT_EQ(ball().vy, 2 * (0 - 2 * 1));
        EXPECT_EQ(chapter_state.crashed, c.crashed);
        EXPECT_EQ(chapter_state.no_hit, 0);
        EXPECT_EQ(game.score, 8);
        EXPECT_EQ(effects.current, 1);
    }
}

TEST_F(BallTest, BrakingBallPushesALargeObject) {
    ball().kind = 3;
    ball().vx = 10;
    put_object(1, 3, 335, 208);
    ball_motion();
    EXPECT_EQ(chapter_state.bodies[1].vx, 2 * 10 + 4);
    EXPECT_EQ(chapter_state.bodies[1].vy, 0);
    EXPECT_EQ(chapter_state.bodies[1].timer, 3);
    EXPECT_EQ(ball().vx, -4);
}

struct CrashCase {
    const char* what;
    int16_t x, y, vx, vy;
    int16_t wall_kind; // 0: no wall
    int16_t vx_after, vy_after, crashed, effect;
};

TEST_F(BallTest, HardWallsAndBorderBounceOrLoseTheBall) {
    const CrashCase cases[] = {
        {"hard wall at 21", 100, 200, 21, 0, 1, -21, 0, 0, 2},
        {"hard wall at 22", 100, 200, 22, 0, 1, 11, 0, 1, 0},
        {"ordinary wall at 25", 100, 200, 25, 0, 2, -25, 0, 0, 2},
        {"left border at 21", 40, 200, -21, 0, 0, 21, 0, 0, 2},
        {"left border at 22", 40, 200, -22, 0, 0, -11, 0, 1, 2},
        {"top border at 22", 300, 60, 0, -22, 0, 0, -15, 1, 2},
        {"bottom border at 24", 300, 360, 0, 24, 0, 0, 15, 1, 2},
        // 25 x 2000 wraps to -15536 in 16 bits before the division by 2000.
        {"speed 2000 scaled in 16 bits", 320, 200, 2000, 0, 0, -7, 0, 0, 0},
        {"speed 1300 still fits", 320, 200, 0, 1300, 0, 0, 25, 0, 0},
        // 25 x 2622 wraps to 14, which scales vx to 0 and leaves vy's sum 0 as well.
        {"speed 2622 scaled to a standstill", 320, 200, 2622, 0, 0, 0, 0, 0, 0},
        {"speed -10212 scaled to a standstill", 320, 200, -10212, 0, 0, 0, 0, 0, 0},
        // The squares' sum passes 31 bits; 25 x -32768 wraps to -32768 before dividing.
        {"speed -32768 both ways", 320, 200, -32768, -32768, 0, 0, -1, 0, 0},
    };
    for (const auto& c : cases) {
        chapter_state_reset();
        effects.current = 0;
        if (c.wall_kind != 0) {
            chapter_state.wall_count = 1;
            chapter_state.walls[1] = Wall{c.wall_kind, 130, 160, 160, 240};
        }
        ball() = Body{2, c.x, c.y, c.vx, c.vy, -7};
        ball_motion();
        EXPECT_EQ(ball().vx, c.vx_after) << c.what;
        EXPECT_EQ(ball().vy, c.vy_after) << c.what;
        EXPECT_EQ(chapter_state.crashed, c.crashed) << c.what;
        EXPECT_EQ(effects.current, c.effect) << c.what;
    }
}

TEST_F(BallTest, OneLargeStepSixBrakingStepsAndFireRefusedUntilTheFourteenth) {
    hold(key::space);
    ball().vx = 5;
    // Kind and brake timer after each step, from the step that fires.
    const int16_t kinds[] = {3, 2, 3, 2, 3, 2, 3, 2, 2, 2, 2, 2, 2, 2, 3};
    const int16_t timers[] = {7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -6, 7};
    // The first step runs with parity 1, so the braking steps show 2, 3, 2, ...
    for (int i = 0; i < 15; i++) {
        ChapterState& cs = chapter_state;
        cs.parity ^= 1;
        cs.steer_x = cs.steer_y = 0;
        ball_control();
        EXPECT_EQ(ball().kind, kinds[i]) << "step " << i;
        EXPECT_EQ(ball().timer, timers[i]) << "step " << i;
        const bool braking = i >= 1 && i <= 6;
        EXPECT_EQ(cs.steer_x, braking ? -3 : 0) << "step " << i;
    }
    release(key::space);
}

TEST_F(BallTest, KeysAddTheirShareAndOppositesCancel) {
    struct Case {
        std::vector<uint8_t> keys;
        int16_t sx, sy;
    };
    const Case cases[] = {
        {{key::down}, 0, 3},
        {{key::kp4}, -3, 0},
        {{key::right, key::kp8}, 3, -3},
        {{key::left, key::kp6, key::up, key::kp2}, 0, 0},
    };
    for (const auto& c : cases) {
        for (uint8_t k : c.keys) hold(k);
        chapter_state.steer_x = chapter_state.steer_y = 0;
        ball_control();
        EXPECT_EQ(chapter_state.steer_x, c.sx);
        EXPECT_EQ(chapter_state.steer_y, c.sy);
        for (uint8_t k : c.keys) release(k);
    }
}

class ObjectMotionTest : public PlayTest {};

TEST_F(ObjectMotionTest, ObjectsExchangeVelocitiesAndStunEachOther) {
    ChapterState& cs = chapter_state;
    cs.bodies[3] = Body{1, 200, 200, 6, 0, 0};
    cs.bodies[5] = Body{3, 220, 200, -2, 1, 0};
    object_contacts(3);
    EXPECT_EQ(cs.object_collided, 1);
    EXPECT_EQ(cs.contact_partner, 5);
    EXPECT_EQ(cs.bodies[5].vx, 2 * (1 * 6 / 3 + 2));
    EXPECT_EQ(cs.bodies[5].vy, 0);
    EXPECT_EQ(cs.bodies[5].timer, (4 - 3) * 1 + 1);
    EXPECT_EQ(cs.bodies[3].vx, 2 * (3 * -2 / 1 - 2));
    EXPECT_EQ(cs.bodies[3].vy, 2 * (3 * 1 / 1));
    EXPECT_EQ(cs.bodies[3].timer, (4 - 1) * 3 + 1);
    EXPECT_EQ(effects.current, 3);
    // An earlier slot is never a partner.
    object_contacts(5);
    EXPECT_EQ(cs.object_collided, 0);
}

struct ObjectCrashCase {
    int16_t kind, vx;
    int16_t crashed;
};

TEST_F(ObjectMotionTest, CrashSpeedByKindAgainstTheBorder) {
    // The crash speeds 14, 17, 22 and 14 (hostile); an object always bounces.
    const ObjectCrashCase cases[] = {{1, -13, 0}, {1, -14, 1}, {2, -16, 0},  {2, -17, 1},
                                     {3, -21, 0}, {3, -22, 1}, {-1, -13, 0}, {-1, -14, 1}};
    for (const auto& c : cases) {
        chapter_state.object_crashed = 0;
        chapter_state.bodies[1] = Body{c.kind, 30, 200, c.vx, 0, 0};
        object_walls(1);
        EXPECT_EQ(chapter_state.object_crashed, c.crashed) << c.kind << " at " << c.vx;
        EXPECT_EQ(chapter_state.bodies[1].vx, -c.vx) << c.kind;
    }
}

TEST_F(ObjectMotionTest, SpeedLimitScalesByKind) {
    // Limits 21, 25, 29 and 25 (hostile); vx first, then vy with the new vx.
    struct Case {
        int16_t kind, vx, vy, vx_after, vy_after;
    };
    const Case cases[] = {
        {1, 30, 10, 15, 8},
        {3, 29, 0, 29, 0},
        {-1, 30, 40, 10, 20},
        {2, 150, 150, 12, 23},
        // 29 x 2000 and 21 x -1600 wrap in 16 bits: -7536 / 2000 and 31936 / 1604.
        {3, 2000, 0, -3, 0},
        {1, 400, -1600, 4, 19}};
    for (const auto& c : cases) {
        chapter_state.bodies[1] = Body{c.kind, 320, 200, c.vx, c.vy, 0};
        object_walls(1);
        EXPECT_EQ(chapter_state.bodies[1].vx, c.vx_after) << c.kind;
        EXPECT_EQ(chapter_state.bodies[1].vy, c.vy_after) << c.kind;
    }
}

TEST_F(ObjectMotionTest, SteeringDrawsInItsOrder) {
    ChapterState& cs = chapter_state;
    cs.bodies[1] = Body{2, 100, 100, 1, 1, 0};
    random_seed(99);
    steer_object(1);
    const int16_t next = random_next();
    // The same draws by hand: the ball is far to the right and below, so the zero
    // tests never hit and the sign tests always say +1 (four draws); then the
    // boost draw, the only way to boost while the signs match the steering.
    random_seed(99);
    for (int i = 0; i < 4; i++) random_next();
    const bool boost = random_below(4) >= 2;
    EXPECT_EQ(cs.steer_x, 1);
    EXPECT_EQ(cs.steer_y, boost ? 3 : 1); // parity 0: the boost replaces the y steering
    EXPECT_EQ(next, random_next());
}

TEST_F(ObjectMotionTest, SteeringKeepsOffTheBorder) {
    // Chapter 1: a medium object keeps 10 + 11 / 2 = 15 pixels off, a hostile one
    // only 7 / 2 = 3. With parity 0 a boost only touches the y steering.
    struct Case {
        int16_t kind, x, steer_x;
    };
    const Case cases[] = {{2, 610, -3}, {-1, 610, 0}, {-1, 620, -3}, {2, 30, 3}, {-1, 19, 3}};
    for (const auto& c : cases) {
        chapter_state.bodies[1] = Body{c.kind, c.x, 200, 0, 0, 0};
        steer_object(1);
        EXPECT_EQ(chapter_state.steer_x, c.steer_x) << c.kind << " at " << c.x;
    }
    chapter_state.bodies[1] = Body{2, 300, 40, 0, 0, 0};
    steer_object(1);
    EXPECT_EQ(chapter_state.steer_y, 3);
}

} // namespace
