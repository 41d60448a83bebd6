// Motion and collisions of chapter play. Every value is a signed 16-bit integer
// and every division truncates toward zero, as on the original machine.
#include "motion.h"

#include <cstdlib>

#include "chapter_state.h"
#include "machine/game_state.h"
#include "machine/keys.h"
#include "random.h"
#include "sound/effects.h"
#include "sound/sound_numbers.h"
#include "status_line.h"

namespace {

// Both limits are in the unit limit_speed returns, about pixels a step. A ball at 22 to 25 is
// still allowed to move but crashes on a hard wall or the border, so the crash speed must stay
// below the limit.
constexpr int16_t ball_speed_limit = 25;
constexpr int16_t ball_crash_speed = 22;
constexpr int16_t contact_reach = 43; // 6 x the small radius + 1
constexpr int16_t no_contact = 255;
// Indexed by kind, so the smaller the object, the harder its boosted steering. Objects that are
// not chasers borrow the entry of kind 2.
constexpr int16_t boost_by_kind[4] = {0, 4, 3, 2};
// Indexed by body size: the smaller the pushed object, the longer its timer runs.
constexpr int16_t push_stun_by_size[4] = {0, 10, 5, 3};

int16_t abs16(int16_t v) {
    return wrap16(std::abs(v));
}

// A quotient truncated toward zero, 0 where the divisor is 0 (then the numerator
// is 0 too wherever it is used).
int16_t ratio16(int n, int d) {
    return d == 0 ? int16_t{0} : wrap16(n / d);
}

// a² + b² in 16 bits, each square kept to its low 16 bits as the machine's multiply
// left it. -32768 has no positive 16-bit magnitude, so two of them come here and
// their squares wrap to 0; the sum of the two whole squares would pass 31 bits.
int16_t square_sum16(int16_t a, int16_t b) {
    return wrap16(wrap16(a * a) + wrap16(b * b));
}

// Scales the velocity so that |vx| + |vy| is about `to`, the game's way: vx first,
// then vy with the new vx. The product is a 16-bit one before the division, so a
// velocity above 32767 / to comes out wrapped; the sum |vx| + |vy| is taken whole.
// A wrapped vx can come out 0 (25 x 2622 is 14 in 16 bits), and with vy 0 the second
// sum is then 0 too; its numerator is 0 as well, so the quotient is 0 without
// dividing. Returns the new speed.
int16_t scale_velocity(Body& b, int16_t to) {
    b.vx = ratio16(wrap16(to * b.vx), std::abs(b.vx) + std::abs(b.vy));
    b.vy = ratio16(wrap16(to * b.vy), std::abs(b.vy) + std::abs(b.vx));
    return isqrt16(square_sum16(b.vx, b.vy));
}

// The speed limit test of the ball and the objects; returns the speed after it.
int16_t limit_speed(Body& b, int16_t limit) {
    // Two squares of -32768 pass 31 bits, so the sum is taken in 64.
    const int64_t squares = int64_t{b.vx} * b.vx + int64_t{b.vy} * b.vy;
    // Above 32767 the sum test below holds in any case, so the root is skipped.
    int16_t s = squares > 32767 ? int16_t{32767} : isqrt16(wrap16(static_cast<int>(squares)));
    // The second test catches speeds whose root was capped at 32767 or rounded. Half the axis sum
    // never exceeds the true speed, so it never limits a body that is really slow enough.
    if (s > limit || (abs16(b.vx) + abs16(b.vy)) / 2 > limit) {
        s = scale_velocity(b, limit);
    }
    return s;
}

// Reverses the velocity on the axes on which the body now lies outside the wall.
void wall_bounce(Body& b, const Wall& w, int16_t effect) {
    // The present centre, not the predicted one, tells from which side the body comes. Beside a
    // wall only vx flips, above or below it only vy, and off a corner both. A centre within the
    // wall's span on both axes leaves the velocity alone.
    if (b.x < w.left || b.x > w.right) {
        effect_start(effect);
        b.vx = wrap16(-b.vx);
    }
    if (b.y < w.top || b.y > w.bottom) {
        effect_start(effect);
        b.vy = wrap16(-b.vy);
    }
}

// -1, 0 or 1 from two draws of 0..16 against an offset: the zero test and the
// sign test use separate draws.
int16_t chase_direction(int16_t offset) {
    // Callers pass the distance to the ball less 9, which nearly centres the draw. A ball 10 or
    // more ahead always gives 1 and one 8 or more behind always gives -1; between those the answer
    // is random. A zero result skips the second draw, so the number of draws varies, and changing
    // that would shift the whole random sequence after it.
    int16_t r1 = random_below(17);
    if (wrap16(r1 + offset) == 0) return 0;
    int16_t r2 = random_below(17);
    return wrap16(r2 + offset) > 0 ? 1 : -1;
}

// The joystick value counts only while joystick_in_use is 1; the two keys count in either case.
bool held_any(uint8_t a, uint8_t b, int16_t joystick) {
    return key_held(a) || key_held(b) || (game.joystick_in_use == 1 && joystick != 0);
}

} // namespace

// Zero and negative input give 0, so a sum of squares that wrapped negative reads as speed or
// distance 0. Callers must keep their sums in range.
int16_t isqrt16(int16_t n) {
    if (n <= 0) return 0;
    if (n == 1) return 1;
    int16_t r = n;
    if (n < 128) {
        for (;;) {
            // Each step halves the Newton correction and stops once it is below 2, with r one
            // above the root. For 10, r goes 10, 6, 4 and the result is 3.
            int16_t d = wrap16((r * r - n) / r);
            int16_t h = wrap16(d >> 1);
            r = wrap16(r - h);
            if (h == 0) return wrap16(r - 1);
        }
    }
    for (;;) {
        int16_t q = wrap16(n / r);
        // The shift rounds down, so a guess that is too low still moves up by one. The loop ends
        // when n / r equals r or r - 1, which is why 425 gives 21 although its root is nearer
        // 20.6.
        int16_t h = wrap16((r - q) >> 1);
        r = wrap16(r - h);
        if (h == 0) return r;
    }
}

int16_t circle_contact(int16_t x1, int16_t y1, int16_t size1, int16_t x2, int16_t y2,
                       int16_t size2) {
    int16_t dx = abs16(wrap16(x1 - x2)), dy = abs16(wrap16(y1 - y2));
    if (dx > contact_reach || dy > contact_reach) return no_contact;
    int16_t d = isqrt16(square_sum16(dx, dy));
    return d <= size_radius(size1) + size_radius(size2) ? d : no_contact;
}

int16_t diamond_contact(int16_t x1, int16_t y1, int16_t size1, int16_t x2, int16_t y2,
                        int16_t size2) {
    int16_t dx = abs16(wrap16(x1 - x2)), dy = abs16(wrap16(y1 - y2));
    if (dx > contact_reach || dy > contact_reach) return no_contact;
    int16_t d = wrap16(dx + dy);
    return d <= size_radius(size1) + size_radius(size2) ? d : no_contact;
}

void ball_control() {
    ChapterState& cs = chapter_state;
    Body& ball = cs.bodies[0];
    // The timer runs from 7 down to -7 and rests there. Above 0 the ball brakes; from 0 to -6 it
    // moves normally but cannot fire, so the fire key works again on the 14th call after a shot.
    if (ball.timer > -7) ball.timer--;
    if (ball.timer > 0) {
        // Braking steers against the motion on each axis and ignores the keys. The kind alternates
        // between 2 and 3 with parity, which changes both the pattern and the radius.
        cs.steer_x = wrap16(-3 * sign16(ball.vx));
        cs.steer_y = wrap16(-3 * sign16(ball.vy));
        ball.kind = wrap16(2 + cs.parity);
        return;
    }
    ball.kind = 2;
    // The steps are added to what steer_x and steer_y already hold, so opposite keys cancel out.
    if (held_any(key::kp2, key::down, input_state.down)) cs.steer_y += 3;
    if (held_any(key::kp4, key::left, input_state.left)) cs.steer_x -= 3;
    if (held_any(key::kp6, key::right, input_state.right)) cs.steer_x += 3;
    if (held_any(key::kp8, key::up, input_state.up)) cs.steer_y -= 3;
    if (held_any(key::space, key::kp5, input_state.button_b) && ball.timer == -7) {
        ball.kind = 3;
        ball.timer = 7;
    }
}

void apply_forces(int16_t slot) {
    ChapterState& cs = chapter_state;
    Body& b = cs.bodies[slot];
    if (cs.parity == 1 && cs.force_strength != 0) {
        // The push is three times the offset over the x + y distance, truncated before the
        // strength multiplies it. At offset (20, 10) and strength 2 it is 2 x 2 = 4 and 1 x 2 = 2.
        // A positive strength pushes away from the point, a negative one pulls. On the point
        // itself the distance is 0 and the division is skipped.
        int16_t dist = wrap16(abs16(wrap16(cs.force_x - b.x)) + abs16(wrap16(cs.force_y - b.y)));
        if (dist != 0) {
            b.vx = wrap16(b.vx + wrap16(wrap16((b.x - cs.force_x) * 3) / dist) * cs.force_strength);
            b.vy = wrap16(b.vy + wrap16(wrap16((b.y - cs.force_y) * 3) / dist) * cs.force_strength);
        }
    }
    // Gravity and friction act only when parity is 1, steering on each call. Friction takes one
    // unit off the velocity that already includes the force point, and a resting axis gets none.
    b.vx = wrap16(b.vx + cs.parity * cs.gravity_x - cs.parity * sign16(b.vx) + cs.steer_x);
    b.vy = wrap16(b.vy + cs.parity * cs.gravity_y - cs.parity * sign16(b.vy) + cs.steer_y);
}

void ball_motion() {
    ChapterState& cs = chapter_state;
    Body& ball = cs.bodies[0];
    apply_forces(0);

    int16_t best = no_contact, partner = 0;
    for (int16_t j = 1; j <= object_slots; j++) {
        const Body& o = cs.bodies[j];
        if (o.kind == 0) continue;
        // The end and the middle of the step are both tested, so a fast ball does not jump over a
        // small object.
        const int16_t probes[2][2] = {{wrap16(ball.x + ball.vx), wrap16(ball.y + ball.vy)},
                                      {wrap16(ball.x + ball.vx / 2), wrap16(ball.y + ball.vy / 2)}};
        for (const auto& p : probes) {
            int16_t d = circle_contact(p[0], p[1], ball.kind, o.x, o.y, body_size(o.kind));
            // Touching a hostile object crashes the ball even when another object is nearer and
            // becomes the partner for the bounce.
            if (d < no_contact && o.kind == -1) cs.crashed = 1;
            if (d < best) {
                best = d;
                partner = j;
            }
        }
    }
    if (partner != 0) {
        Body& o = cs.bodies[partner];
        effect_start(effect_push);
        // The ball's half of the exchange needs the object's old velocity, which the next lines
        // overwrite. A ball of kind 2 with vx 10, left of a resting object of kind 1, gives it 2 x
        // (20 + 2) = 44 and itself gets 2 x (0 - 2) = -4.
        int16_t ovx = o.vx, ovy = o.vy;
        int16_t K = ball.kind, k = o.kind;
        o.vx = wrap16(2 * (wrap16(K * ball.vx) / k - 2 * sign16(wrap16(ball.x - o.x))));
        o.vy = wrap16(2 * (wrap16(K * ball.vy) / k - 2 * sign16(wrap16(ball.y - o.y))));
        o.timer = push_stun_by_size[body_size(k)];
        ball.vx = wrap16(2 * (wrap16(k * ovx) / K - 2 * sign16(wrap16(o.x - ball.x))));
        ball.vy = wrap16(2 * (wrap16(k * ovy) / K - 2 * sign16(wrap16(o.y - ball.y))));
        game.score = static_cast<uint16_t>(game.score + 1);
        show_score();
        cs.no_hit = 0;
    }

    // The limit comes after the exchange, which can leave the ball too fast. The predicted place
    // is then fixed for all wall and border tests, even though those change the velocity.
    int16_t s = limit_speed(ball, ball_speed_limit);
    const int16_t nx = wrap16(ball.x + ball.vx), ny = wrap16(ball.y + ball.vy);
    const int16_t r = size_radius(ball.kind);

    for (int16_t w = 1; w <= cs.wall_count && w <= max_walls; w++) {
        const Wall& wall = cs.walls[w];
        if (!reaches_wall(wall, nx, ny, r)) continue;
        // Only hard walls crash the ball. Scaling to 11 also lowers s below the crash speed, so a
        // border touched in the same step bounces the ball instead of crashing it again.
        if (s >= ball_crash_speed && wall.kind == 1) {
            cs.crashed = 1;
            s = scale_velocity(ball, 11);
        }
        // After a crash the ball is no longer turned back and runs on into the wall.
        if (cs.crashed == 0) wall_bounce(ball, wall, effect_ball_bounce);
    }
    if (nx <= r + field_left || nx >= field_right - r) {
        effect_start(effect_ball_bounce);
        ball.vx = wrap16(-ball.vx);
        if (s >= ball_crash_speed) {
            ball.vx = wrap16(-ball.vx); // on into the border
            cs.crashed = 1;
            s = scale_velocity(ball, 11);
        }
    }
    if (ny <= r + field_top || ny >= field_bottom - r) {
        effect_start(effect_ball_bounce);
        ball.vy = wrap16(-ball.vy);
        if (s >= ball_crash_speed) {
            ball.vy = wrap16(-ball.vy);
            cs.crashed = 1;
            s = scale_velocity(ball, 15);
        }
    }
}

void steer_object(int16_t slot) {
    ChapterState& cs = chapter_state;
    Body& b = cs.bodies[slot];
    const Body& ball = cs.bodies[0];
    const bool chaser = b.kind >= 1 && b.kind <= 3;

    // The draws are made for every object, chaser or not, and dropped for the others; skipping
    // them would change the random sequence.
    int16_t sx = chase_direction(wrap16(ball.x - b.x - 9));
    cs.steer_x = chaser ? sx : int16_t{0};
    int16_t sy = chase_direction(wrap16(ball.y - b.y - 9));
    cs.steer_y = chaser ? sy : int16_t{0};

    const int16_t size = body_size(b.kind);
    int16_t r = random_below(4);
    // Size 1 gets the boost in three draws of four, size 2 in two and size 3 in one. A chaser
    // moving against its steering on both axes gets it regardless. The boost replaces one axis
    // only, x when parity is 1, otherwise y.
    if (size <= r || (chaser && sign16(b.vx) != cs.steer_x && sign16(b.vy) != cs.steer_y)) {
        int16_t boost = boost_by_kind[chaser ? b.kind : 2];
        if (cs.parity == 1)
            cs.steer_x = wrap16(boost * sign16(wrap16(ball.x - b.x)));
        else
            cs.steer_y = wrap16(boost * sign16(wrap16(ball.y - b.y)));
    }

    // Near the border this overrides both chase and boost, steering 3 toward the centre on the
    // axis concerned. It therefore has to stay last.
    int16_t m = wrap16((chaser ? cs.chase_margin : 0) + size_radius(size) / 2);
    int16_t ax = wrap16(b.x + b.vx), ay = wrap16(b.y + b.vy);
    if (ax >= field_right - m || ax <= m + field_left)
        cs.steer_x = wrap16(3 * sign16(wrap16(field_centre_x - b.x)));
    if (ay >= field_bottom - m || ay <= m + field_top)
        cs.steer_y = wrap16(3 * sign16(wrap16(field_centre_y - b.y)));
}

void object_contacts(int16_t slot) {
    ChapterState& cs = chapter_state;
    Body& b = cs.bodies[slot];
    int16_t best = no_contact, partner = 0;
    cs.object_collided = 0;
    const int16_t si = body_size(b.kind);
    // Starting after the object's own slot means a sweep over the slots meets each pair once.
    for (int16_t k = wrap16(slot + 1); k <= object_slots; k++) {
        const Body& o = cs.bodies[k];
        if (o.kind == 0) continue;
        int16_t d = diamond_contact(wrap16(b.x + b.vx), wrap16(b.y + b.vy), si, o.x, o.y,
                                    body_size(o.kind));
        if (d < best) {
            best = d;
            partner = k;
        }
    }
    if (partner == 0) return;
    Body& o = cs.bodies[partner];
    const int16_t sk = body_size(o.kind);
    effect_start(effect_object_knock);
    int16_t ovx = o.vx, ovy = o.vy;
    o.vx = wrap16(2 * (wrap16(si * b.vx) / sk - 2 * sign16(wrap16(b.x - o.x))));
    o.vy = wrap16(2 * (wrap16(si * b.vy) / sk - 2 * sign16(wrap16(b.y - o.y))));
    // The timer grows with the other body's size and shrinks with its own: size 3 meeting size 1
    // gives the small one 3 x 3 + 1 = 10 and the large one 1 x 1 + 1 = 2.
    o.timer = wrap16((4 - sk) * si + 1);
    b.vx = wrap16(2 * (wrap16(sk * ovx) / si - 2 * sign16(wrap16(o.x - b.x))));
    b.vy = wrap16(2 * (wrap16(sk * ovy) / si - 2 * sign16(wrap16(o.y - b.y))));
    b.timer = wrap16((4 - si) * sk + 1);
    cs.object_collided = 1;
    // Valid only while object_collided is 1; without a contact the old partner number stays.
    cs.contact_partner = partner;
}

void object_walls(int16_t slot) {
    ChapterState& cs = chapter_state;
    Body& b = cs.bodies[slot];
    const int16_t k_limit = b.kind == -1 ? int16_t{2} : b.kind;
    // Kinds 1, 2 and 3 may reach 21, 25 and 29 and break from 14, 17 and 22 on. Kind -1 has the
    // limit of kind 2 but breaks from 14 like kind 1.
    const int16_t limit = wrap16(4 * k_limit + 17);
    const int16_t crash = wrap16(b.kind * b.kind + 13);
    int16_t s = limit_speed(b, limit);
    const int16_t nx = wrap16(b.x + b.vx), ny = wrap16(b.y + b.vy);
    const int16_t r = size_radius(body_size(b.kind));

    for (int16_t w = 1; w <= cs.wall_count && w <= max_walls; w++) {
        const Wall& wall = cs.walls[w];
        if (!reaches_wall(wall, nx, ny, r)) continue;
        // Unlike the ball, a crashing object still bounces, and its speed is not cut. The flag
        // stays set until break_object clears it.
        if (s >= crash && wall.kind == 1) cs.object_crashed = 1;
        wall_bounce(b, wall, effect_object_knock);
    }
    if (nx <= r + field_left || nx >= field_right - r) {
        effect_start(effect_object_knock);
        b.vx = wrap16(-b.vx);
        if (s >= crash) cs.object_crashed = 1;
    }
    if (ny <= r + field_top || ny >= field_bottom - r) {
        effect_start(effect_object_knock);
        b.vy = wrap16(-b.vy);
        if (s >= crash) cs.object_crashed = 1;
    }
}
