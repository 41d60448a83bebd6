// zelb: the game program, with its window backend loaded from the module beside it
// when a window opens.
#include "host/window_module.h"
#include "zelb_main.h"

int main(int argc, char** argv) {
    return zelb_main(argc, argv, window_module_load);
}
