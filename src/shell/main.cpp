// zelb: the game program, with its window backend.
#include "platform/sdl/sdl_backend.h"
#include "zelb_main.h"

int main(int argc, char** argv) {
    return zelb_main(argc, argv, sdl_backend());
}
