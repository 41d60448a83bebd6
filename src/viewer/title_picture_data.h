// The title picture zelbpic carries: packed by the build from data/picture/ and
// compiled into the program, so that it reads no file.
#pragma once
#include <cstdint>

extern const uint8_t title_picture_packed[96000];
