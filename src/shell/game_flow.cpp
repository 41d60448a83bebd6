// The game flow. NOT YET BUILT: the opening, title, chapter select, chapter play
// and the score screens arrive with their own work; until then the flow shows the
// blank graphics screen and leaves on any key.
#include "game_flow.h"

#include "machine/game_state.h"
#include "machine/keys.h"

void game_flow() {
    read_key();
    game.balls_left = -1;
}
