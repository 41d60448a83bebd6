// How the ball and the objects move: the player's control, the field's forces and
// friction, contacts between bodies, speed limits, wall and border bounces, crashes
// and the objects' chase steering, in the game's 16-bit arithmetic.
#pragma once
#include <cstdint>

// Integer square root by the game's Newton steps (floor below 128, rounded a little
// up from 128 on).
int16_t isqrt16(int16_t n);
// Distance of two bodies when they touch, else 255; sizes 0..3 give the radii.
int16_t circle_contact(int16_t x1, int16_t y1, int16_t size1, int16_t x2, int16_t y2,
                       int16_t size2);
// The same with the x + y distance (used between objects).
int16_t diamond_contact(int16_t x1, int16_t y1, int16_t size1, int16_t x2, int16_t y2,
                        int16_t size2);

// Brake timer, movement keys and fire: sets steer_x, steer_y and the ball's kind.
void ball_control();
// Forces, object contacts, speed limit, walls and border for the ball.
void ball_motion();
// Chase steering of an object that is not stunned.
void steer_object(int16_t slot);
// Force point, gravity, friction and steering added to a body's velocity.
void apply_forces(int16_t slot);
// Contact with the objects in later slots and the exchange of velocities.
void object_contacts(int16_t slot);
// Speed limit, wall and border bounces of an object; may set object_crashed.
void object_walls(int16_t slot);
