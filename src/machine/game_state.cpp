// The one GameState of the run.
#include "game_state.h"

GameState game;

void game_state_reset() {
    game = GameState{};
}
