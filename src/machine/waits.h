// The two timing and prompt routines the whole game uses: waiting frames on the
// display's retrace bit, and answering a yes/no prompt from held keys.
#pragma once
#include <cstdint>

void flush_keys(); // read_key while key_waiting
void wait_frames(int16_t n);
uint16_t ask_yes_no(); // 1 yes, 0 no
